/*
 * Shows the start-up splash window. The background picture is painted once into a pixmap when the
 * window is built, and every paint copies it and draws the title and version over it. The
 * constructor also sets the run-wide root folder from the current working folder and the working
 * day from the clock. The timer is single-use in effect: its first timeout stops it, so a caller
 * can wait while isActive() is true.
 */
#include "app/ShowFormUnit.h"

#include "common/RunWideValues.h"
#include "common/Clock.h"

#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

namespace qz {

namespace {

constexpr int kWidth = 370;
constexpr int kHeight = 229;
// Three seconds is the shortest time the splash is meant to stay up.
constexpr int kShowAtLeastMs = 3000;

// A waybill form in pale lines on a blue ground: the program's own picture.
QPixmap splashPicture()
{
    QPixmap picture(kWidth, kHeight);
    QPainter p(&picture);
    // A vertical gradient, dark blue at the top fading to pale blue at the bottom.
    QLinearGradient ground(0, 0, 0, kHeight);
    ground.setColorAt(0, QColor(0x1E, 0x5A, 0x9C));
    ground.setColorAt(1, QColor(0xD8, 0xE8, 0xF6));
    p.fillRect(picture.rect(), ground);
    p.setRenderHint(QPainter::Antialiasing);
    // The form is centred across the width: 40 + 290 = 330 leaves 40 pixels on each side of the
    // 370-pixel window. It ends at 205, 24 pixels above the bottom.
    const QRectF form(40, 110, 290, 95);
    p.setPen(QPen(QColor(255, 255, 255, 200), 1.2));
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawRoundedRect(form, 4, 4);
    // Three lines at quarter heights (about 133.8, 157.5 and 181.3) split the form into four rows.
    for (int row = 1; row < 4; ++row)
        p.drawLine(QPointF(form.left(), form.top() + row * form.height() / 4),
                   QPointF(form.right(), form.top() + row * form.height() / 4));
    // A vertical line through the middle adds two columns.
    p.drawLine(QPointF(form.center().x(), form.top()), QPointF(form.center().x(), form.bottom()));
    return picture;
}

// Draws the text three times: white shifted up-left, dark red shifted down-right, then red in
// place. The last one drawn lies on top, which gives the raised look, so the order matters.
void drawRaisedText(QPainter& p, const QRect& box, const QString& text)
{
    p.setPen(Qt::white);
    p.drawText(box.translated(-1, -1), Qt::AlignCenter, text);
    p.setPen(QColor(0x60, 0, 0));
    p.drawText(box.translated(1, 1), Qt::AlignCenter, text);
    p.setPen(Qt::red);
    p.drawText(box, Qt::AlignCenter, text);
}

} // namespace

TShowForm::TShowForm(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
    , tmMainTimer(new QTimer(this))
    , m_picture(splashPicture())
{
    setFixedSize(kWidth, kHeight);
    // screen() can be null; the window is then left where it is. Centring uses the full screen
    // geometry.
    if (const QScreen* screen = this->screen())
        move(screen->geometry().center() - rect().center());
    tmMainTimer->setInterval(kShowAtLeastMs);
    // A coarse timer may fire 5 % early; the three seconds are a minimum.
    tmMainTimer->setTimerType(Qt::PreciseTimer);
    // Each timeout stops the timer, so it fires only once per start.
    connect(tmMainTimer, &QTimer::timeout, tmMainTimer, &QTimer::stop);

    // The root is wherever the process was started from, not where the executable lives.
    runWide().RootDirectory = QDir::currentPath();
    runWide().WorkDate = clockToday().toString(QStringLiteral("yyyy-MM-dd"));
}

void TShowForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A show while the timer is still running does not restart the count.
    if (!tmMainTimer->isActive())
        tmMainTimer->start();
}

void TShowForm::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawPixmap(0, 0, m_picture);
    QFont title(QStringLiteral("宋体"), 22, QFont::Bold);
    p.setFont(title);
    drawRaisedText(p, QRect(0, 30, kWidth, 60), QStringLiteral("青舟快递单打印系统"));
    p.setFont(QFont(QStringLiteral("宋体"), 9));
    p.setPen(QColor(0x10, 0x30, 0x60));
    // The version text comes from QZ_VERSION as set at build time.
    p.drawText(QRect(0, 84, kWidth, 18), Qt::AlignCenter, QStringLiteral("青舟软件  版本 %1").arg(QStringLiteral(QZ_VERSION)));
}

} // namespace qz
