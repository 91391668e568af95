/*
 * Draws and plays the progress window's animation, and lays out the window around it. frame paints
 * one image of a kind's loop from simple shapes, and animationFrames gathers kFrameCount of them.
 * TAnimateStrip cycles through those images on a kFrameMs timer and paints the current one
 * centred. TThreadForm places the strip, three hidden bars and the Stop button on Panel1. Pressing
 * Stop or closing from the desktop only sets m_stop, which the owner reads through stopRequested,
 * and each show the program makes clears that flag and centres the window.
 */
#include "forms/TQZThreadFormUnit.h"

#include "forms/WindowActivation.h"
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QtMath>

namespace qz {

namespace {

// The strip's image size is also used as the width of each bar, so the animation and the bars line
// up on the same left edge and width.
constexpr int kStripWidth = 337;
constexpr int kStripHeight = 45;
// Sixteen frames at 70 ms each make one loop last 1120 ms.
constexpr int kFrameCount = 16;
constexpr int kFrameMs = 70;

void drawFolder(QPainter& p, const QRectF& box)
{
    QPainterPath folder;
    const qreal tab = box.height() * 0.22;
    folder.moveTo(box.left(), box.top() + tab);
    folder.lineTo(box.left() + box.width() * 0.08, box.top());
    folder.lineTo(box.left() + box.width() * 0.42, box.top());
    folder.lineTo(box.left() + box.width() * 0.5, box.top() + tab);
    folder.lineTo(box.right(), box.top() + tab);
    folder.lineTo(box.right(), box.bottom());
    folder.lineTo(box.left(), box.bottom());
    folder.closeSubpath();
    p.setPen(QPen(QColor(150, 110, 20), 1));
    p.setBrush(QColor(250, 205, 80));
    p.drawPath(folder);
    p.setBrush(QColor(255, 225, 120));
    p.drawRect(QRectF(box.left(), box.top() + tab * 1.8, box.width(), box.height() - tab * 1.8));
}

// Draws a 14 by 18 sheet with four ruled lines about its own middle, then rotates it by turn
// degrees and scales it. save and restore keep that transform from reaching later drawing.
void drawSheet(QPainter& p, const QPointF& centre, qreal scale, qreal turn)
{
    p.save();
    p.translate(centre);
    p.rotate(turn);
    p.scale(scale, scale);
    const QRectF sheet(-7, -9, 14, 18);
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(Qt::white);
    p.drawRect(sheet);
    p.setPen(QPen(QColor(70, 110, 200), 1));
    for (int line = 0; line < 4; ++line)
        p.drawLine(QPointF(-4, -5 + line * 3.5), QPointF(4, -5 + line * 3.5));
    p.restore();
}

// The bin narrows by 4 on each side toward the bottom. Its lid is 4 high and overhangs by 2 on
// each side, and three ribs sit at quarter widths.
void drawBin(QPainter& p, const QRectF& box)
{
    QPainterPath bin;
    bin.moveTo(box.left(), box.top() + 5);
    bin.lineTo(box.right(), box.top() + 5);
    bin.lineTo(box.right() - 4, box.bottom());
    bin.lineTo(box.left() + 4, box.bottom());
    bin.closeSubpath();
    p.setPen(QPen(QColor(60, 90, 60), 1));
    p.setBrush(QColor(170, 200, 170));
    p.drawPath(bin);
    p.drawRect(QRectF(box.left() - 2, box.top() + 1, box.width() + 4, 4));
    for (int rib = 1; rib < 4; ++rib) {
        const qreal x = box.left() + box.width() * rib / 4.0;
        p.drawLine(QPointF(x, box.top() + 9), QPointF(x, box.bottom() - 3));
    }
}

// A round-capped handle runs down and to the right, and then a translucent lens of radius 9 is
// drawn about centre.
void drawMagnifier(QPainter& p, const QPointF& centre)
{
    p.setPen(QPen(QColor(90, 60, 30), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre + QPointF(7, 7), centre + QPointF(15, 15));
    p.setPen(QPen(QColor(60, 60, 60), 2));
    p.setBrush(QColor(200, 230, 255, 170));
    p.drawEllipse(centre, 9, 9);
}

// A sheet's flight from one folder to the other, as a share of the way.
QPointF flightPoint(qreal from, qreal to, qreal share)
{
    // x moves linearly, while y follows a sine arch from 28 at both ends to 8 half way, so the
    // sheet rises and drops back. With share 0.5 from 75 to 262 the point is (168.5, 8).
    const qreal x = from + (to - from) * share;
    const qreal y = 28 - qSin(share * M_PI) * 20;
    return {x, y};
}

QImage frame(TOptionKind kind, int index)
{
    // The image is cleared to transparent so the window's background shows around the shapes.
    QImage image(kStripWidth, kStripHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // share runs 0, 1/16 … 15/16 and never reaches 1. For crFind, whose path is a full circle,
    // this keeps the first pose from appearing twice in one loop.
    const qreal share = qreal(index) / kFrameCount;
    switch (kind) {
    case TOptionKind::crCopy:
        drawFolder(p, QRectF(50, 14, 40, 28));
        drawFolder(p, QRectF(247, 14, 40, 28));
        // The sheet turns a full 360 degrees as share goes from 0 to 1.
        drawSheet(p, flightPoint(75, 262, share), 1.0, share * 360);
        break;
    case TOptionKind::crDelete:
        drawFolder(p, QRectF(50, 14, 40, 28));
        drawBin(p, QRectF(250, 12, 30, 31));
        // The sheet shrinks as it falls into the bin.
        drawSheet(p, flightPoint(75, 265, share), 1.0 - share * 0.6, share * 270);
        break;
    // The braces scope angle to this case.
    case TOptionKind::crFind: {
        drawFolder(p, QRectF(148, 12, 44, 30));
        // The glass circles over the folder being searched.
        const qreal angle = share * 2 * M_PI;
        // The glass follows an ellipse 26 across and 8 high about (165, 24), going once round per
        // loop.
        drawMagnifier(p, QPointF(165 + qCos(angle) * 26, 24 + qSin(angle) * 8));
        break;
    }
    }
    return image;
}

} // namespace

// Each call draws every frame anew.
QList<QImage> animationFrames(TOptionKind kind)
{
    QList<QImage> frames;
    for (int i = 0; i < kFrameCount; ++i)
        frames.append(frame(kind, i));
    return frames;
}

TAnimateStrip::TAnimateStrip(QWidget* parent)
    : QWidget(parent)
{
    m_timer.setInterval(kFrameMs);
    // Advances with wrap-around. An empty list leaves the index alone, so the modulo never has a
    // zero divisor.
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_frames.isEmpty())
            return;
        m_frame = (m_frame + 1) % int(m_frames.size());
        update();
    });
}

// Resetting to frame 0 keeps the index inside the new list, which may be shorter than the old one.
void TAnimateStrip::setFrames(QList<QImage> frames)
{
    m_frames = std::move(frames);
    m_frame = 0;
    update();
}

// Starts or restarts the timer, and frames advance from the current index.
void TAnimateStrip::play()
{
    m_timer.start();
}

void TAnimateStrip::stop()
{
    m_timer.stop();
}

// Nothing is painted while there are no frames. Otherwise the current frame is centred, so a
// widget larger than the frame gets even margins.
void TAnimateStrip::paintEvent(QPaintEvent*)
{
    if (m_frames.isEmpty())
        return;
    QPainter p(this);
    const QImage& image = m_frames.at(m_frame);
    p.drawImage(QPointF((width() - image.width()) / 2.0, (height() - image.height()) / 2.0), image);
}

TThreadForm::TThreadForm(QWidget* parent)
    // A title without border icons: the window goes when its owner stops it.
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint
                          | Qt::MSWindowsFixedSizeDialogHint)
    , Panel1(new QWidget(this))
    , Animate1(new TAnimateStrip(Panel1))
    , ProgressBar1(new QProgressBar(Panel1))
    , ProgressBar2(new QProgressBar(Panel1))
    , ProgressBar3(new QProgressBar(Panel1))
    , button_close(new QPushButton(QStringLiteral("停止"), Panel1))
{
    setObjectName(QStringLiteral("ThreadForm"));
    setWindowTitle(QStringLiteral("提示窗口"));
    setFont(QFont(QStringLiteral("宋体"), 9));
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Animate1->setObjectName(QStringLiteral("Animate1"));
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar2->setObjectName(QStringLiteral("ProgressBar2"));
    ProgressBar3->setObjectName(QStringLiteral("ProgressBar3"));
    button_close->setObjectName(QStringLiteral("button_close"));

    // The strip sits at (9, 8). The bars start at 66 and are 20 apart in the order 3, 2, 1, so
    // ProgressBar1 is lowest at 106 and ends at 122.
    Animate1->setGeometry(9, 8, kStripWidth, kStripHeight);
    int top = 66;
    for (QProgressBar* bar : {ProgressBar3, ProgressBar2, ProgressBar1}) {
        bar->setGeometry(9, top, kStripWidth, 16);
        bar->setTextVisible(false);
        bar->setRange(0, 100);
        bar->setValue(0);
        // The bars stay hidden until the owner shows them.
        bar->hide();
        top += 20;
    }
    // The button is centred across the client: (355 − 75) / 2 = 140.
    button_close->setGeometry((kClientWidth - 75) / 2, 136, 75, 25);
    // The button only records the request, and the running work learns of it through
    // stopRequested.
    connect(button_close, &QPushButton::clicked, this, [this] { m_stop = true; });
    // Applies the full height and shows the button.
    setCanStop(true);
}

void TThreadForm::setCanStop(bool canStop)
{
    // Hidden, the button can neither be clicked nor reached with Tab.
    button_close->setVisible(canStop);
    // With Stop the client is 355 by 169, without it 355 by 133. Panel1 is resized to match so it
    // covers the whole client.
    const QSize client(kClientWidth, canStop ? kClientHeight : kClientHeightWithoutStop);
    setFixedSize(client);
    Panel1->setGeometry(QRect(QPoint(0, 0), client));
}

// Only a show the program asks for clears the stop flag and recentres. A spontaneous show from the
// window system keeps a stop already requested and the place the person left.
void TThreadForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    m_stop = false;
    centreOnScreen(this);
}

void TThreadForm::closeEvent(QCloseEvent* event)
{
    // Closing from the desktop asks to stop, as the button does; the window
    // itself stays until its owner stops the component.
    if (button_close->isVisible())
        m_stop = true;
    // Ignoring every close keeps the window up, whichever way the close was asked for.
    event->ignore();
}

} // namespace qz
