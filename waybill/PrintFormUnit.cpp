/*
 * Builds the frameless batch-print monitor and ties it to a BatchPrinting object held by
 * reference, so that object must outlive the dialog. The constructor places fixed-position labels
 * and buttons and connects the dialog's Timer1 to the batch's tick. It also routes the batch's
 * countersChanged and stateChanged signals to showCounters and followState. The first
 * non-spontaneous show while the batch is Idle centres the window, prepares the counters and
 * queues start() for the next turn of the event loop. After that, state changes start and stop the
 * timer and swap which of stop and continue is enabled.
 */
#include "waybill/PrintFormUnit.h"

#include "common/MessageRoutines.h"
#include "forms/TQZThreadFormUnit.h"
#include "forms/WindowActivation.h"

#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>

namespace qz {

namespace {

// Left edges of the two caption/number pairs. In both pairs the number sits 113 pixels right of
// its caption (166 - 53, 413 - 300), so prepareCounters can slide the sent pair into the first
// column unchanged.
constexpr int kLeft = 53;
constexpr int kNumberLeft = 166;
constexpr int kSentLeft = 300;
constexpr int kSentNumberLeft = 413;
constexpr int kLabelHeight = 16;

// Creates a child label at a fixed geometry. The dialog parent owns it, so the raw pointers kept
// by the constructor need no deleting.
QLabel* label(const QString& text, const char* name, QWidget* parent, int left, int top, int width)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(left, top, width, kLabelHeight);
    return l;
}

// All three buttons share y 196 and width 90. The lefts 131, 236 and 341 leave 15-pixel gaps (131
// + 90 = 221, 236 - 221 = 15).
QPushButton* button(const QString& text, const char* name, QWidget* parent, int left)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(left, 196, 90, 27);
    return b;
}

} // namespace

TPrintForm::TPrintForm(BatchPrinting& batch, QWidget* parent)
    // No title bar: the monitor is closed by its own button only.
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , Label_count_caption(label(QStringLiteral("快递数量:"), "Label_count_caption", this, kLeft, 24, 110))
    , Label_count(label(QString(), "Label_count", this, kNumberLeft, 24, 100))
    , Label_sent_caption(
          label(QStringLiteral("已发出打印指令数:"), "Label_sent_caption", this, kSentLeft, 24, 110))
    , Label_sent(label(QString(), "Label_sent", this, kSentNumberLeft, 24, 100))
    , Label_printed_caption(
          label(QStringLiteral("状态是已打单的数量:"), "Label_printed_caption", this, kLeft, 50, 125))
    , Label_printed(label(QString(), "Label_printed", this, 180, 50, 100))
    , Label_note_stop(label(QStringLiteral("按停止打印按钮后打印机要把已发出的打印指令执行完后才能停止打印。"),
                            "Label_note_stop", this, kLeft, 140, 470))
    , Label_note_printed(label(QStringLiteral("打单状态是 已打单 的快递将不打印"), "Label_note_printed",
                               this, kLeft, 162, 470))
    , ProgressBar1(new QProgressBar(this))
    , Animate1(new TAnimateStrip(this))
    , button_continue(button(QStringLiteral("继续打印"), "button_continue", this, 131))
    , button_stop(button(QStringLiteral("停止打印"), "button_stop", this, 236))
    , button_close(button(QStringLiteral("关闭"), "button_close", this, 341))
    , m_batch(batch)
{
    setObjectName(QStringLiteral("PrintForm"));
    setFont(QFont(QStringLiteral("宋体"), 9));
    setModal(true);
    setFixedSize(kClientWidth, kClientHeight);

    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(kLeft, 84, kClientWidth - 2 * kLeft, 18);
    // A 0..0 range makes the bar a busy indicator until prepareCounters gives it the record count.
    ProgressBar1->setRange(0, 0);
    ProgressBar1->setTextVisible(false);
    Animate1->setObjectName(QStringLiteral("Animate1"));
    // Centres the 337-wide strip over the bar's span. The bar is 561 - 106 = 455 wide, so (455 -
    // 337) / 2 = 59 gives a left of 112. The strip covers the bar's place and is shown only when
    // the bar is hidden.
    Animate1->setGeometry(kLeft + (kClientWidth - 2 * kLeft - 337) / 2, 74, 337, 45);
    Animate1->setFrames(animationFrames(TOptionKind::crCopy));
    Animate1->hide();

    // Continue is enabled only once the batch reports Stopped.
    button_continue->setEnabled(false);
    Timer1.setObjectName(QStringLiteral("Timer1"));
    // The timer is started only by followState on Running, so no tick reaches the batch before
    // start().
    Timer1.setInterval(BatchPrinting::kTickMs);

    m_batch.setOwner(handleOf(this));
    connect(&Timer1, &QTimer::timeout, &m_batch, &BatchPrinting::tick);
    connect(&m_batch, &BatchPrinting::countersChanged, this, &TPrintForm::showCounters);
    connect(&m_batch, &BatchPrinting::stateChanged, this, &TPrintForm::followState);
    connect(button_stop, &QPushButton::clicked, &m_batch, &BatchPrinting::stop);
    connect(button_continue, &QPushButton::clicked, &m_batch, &BatchPrinting::resume);
    connect(button_close, &QPushButton::clicked, this, &TPrintForm::reject);
    // However the dialog ends, no further tick reaches the batch.
    connect(this, &QDialog::finished, &Timer1, &QTimer::stop);
}

void TPrintForm::prepareCounters()
{
    Label_count->clear();
    Label_sent->clear();
    Label_printed->clear();
    // From the first record the total is known, so the bar counts from 0 up to it.
    if (m_batch.startedFromFirst()) {
        const int count = m_batch.recordCount();
        ProgressBar1->setRange(0, count);
        ProgressBar1->setValue(0);
        Label_count->setText(QString::number(count));
    } else {
        // Started in the middle: how many remain is not known, so only
        // the work itself is shown.
        ProgressBar1->hide();
        Label_count_caption->hide();
        Label_count->hide();
        Animate1->show();
        // Moves the sent pair into the column freed by the hidden count pair.
        Label_sent_caption->move(kLeft, Label_sent_caption->y());
        Label_sent->move(kNumberLeft, Label_sent->y());
    }
    // Sent shows 0 until the first countersChanged arrives.
    Label_sent->setText(QStringLiteral("0"));
}

void TPrintForm::showCounters()
{
    Label_sent->setText(QString::number(m_batch.sentCount()));
    // The printed count stays blank while it is zero.
    if (m_batch.alreadyPrintedCount() > 0)
        Label_printed->setText(QString::number(m_batch.alreadyPrintedCount()));
    // In the mid-start case the bar is hidden, and its value is left alone.
    if (ProgressBar1->isVisibleTo(this))
        ProgressBar1->setValue(m_batch.progress());
}

void TPrintForm::followState(BatchPrinting::State state)
{
    switch (state) {
    case BatchPrinting::State::Idle:
        break;
    case BatchPrinting::State::Running:
        // Ticks flow only while Running. The animation plays only if prepareCounters showed it.
        Timer1.start();
        button_continue->setEnabled(false);
        button_stop->setEnabled(true);
        if (Animate1->isVisibleTo(this))
            Animate1->play();
        break;
    case BatchPrinting::State::Stopped:
        Timer1.stop();
        button_continue->setEnabled(true);
        button_stop->setEnabled(false);
        Animate1->stop();
        break;
    // Finished leaves both buttons as they were; only the timer and animation stop.
    case BatchPrinting::State::Finished:
        Timer1.stop();
        Animate1->stop();
        break;
    }
}

void TPrintForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows, such as a restore from minimised, and any show after the batch left Idle
    // are skipped. This keeps the counters from being reset and the batch from starting twice.
    if (event->spontaneous() || m_batch.state() != BatchPrinting::State::Idle)
        return;
    centreOnScreen(this);
    prepareCounters();
    // The first tick once the window is up, so its messages have an owner on
    // screen; a window closed (or gone) before then starts nothing.
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            m_batch.start();
    });
}

void TPrintForm::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    // Without a title bar the window needs an edge of its own.
    QPainter p(this);
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TPrintForm::reject()
{
    // Both the close button and Escape, which QDialog routes to reject, need a Yes here before the
    // dialog closes.
    if (AskQuestion(QStringLiteral("是否关闭")))
        QDialog::reject();
}

} // namespace qz
