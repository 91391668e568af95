/*
 * Drives the print monitor dialog over a BatchPrinting built from the fixture's records with two
 * injected callbacks: one returns the queue length the test sets, the other records the current
 * record id and marks the record printed. A queue of 2 holds the batch before it sends anything, 0
 * lets it run, and failNext makes one print fail. The tests then check the dialog's labels,
 * progress bar, animation, timer and buttons, and the messages it leaves on the recording port.
 */
#include "BatchRecords.h"

#include "forms/TQZThreadFormUnit.h"
#include "forms/WindowActivation.h"
#include "support/QtPrinting.h"
#include "waybill/PrintFormUnit.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

using namespace qz;
using namespace qz::test;

namespace {

// Status values the print callback writes; a record already carrying kPrinted is skipped, as R2 is
// in the first test.
const QString kPrinted = QStringLiteral("已打单");
const QString kNotPrinted = QStringLiteral("未打单");

} // namespace

class PrintFormWindow : public BatchRecordsFixture {
protected:
    // The lambdas capture this, so changes to queue and failNext take effect on the batch's next
    // tick.
    void makeWindow(BatchStart start = {})
    {
        batch = std::make_unique<BatchPrinting>(
            *records, [this] { return queue; },
            [this] {
                if (failNext) {
                    failNext = false;
                    // The flag resets itself, so exactly one print fails.
                    return false;
                }
                pages.append(currentId());
                return records->VerifyRecord(kPrinted);
            },
            start);
        // The form holds the batch; it is declared after batch, so it is destroyed first.
        form = std::make_unique<TPrintForm>(*batch);
    }

    bool waitFor(BatchPrinting::State state)
    {
        // Polls the batch state for up to five seconds while events keep running.
        return QTest::qWaitFor([&] { return batch->state() == state; }, 5000);
    }

    int queue = 0;
    bool failNext = false;
    QStringList pages;
    std::unique_ptr<BatchPrinting> batch;
    std::unique_ptr<TPrintForm> form;
};

TEST_F(PrintFormWindow, FromTheFirstRecordItCountsUpToTheEnd)
{
    addRecords({kNotPrinted, kPrinted, kNotPrinted});
    openRecords();
    makeWindow();
    EXPECT_EQ(form->size(), QSize(561, 242));
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(form->Label_count_caption->text(), QStringLiteral("快递数量:"));
    EXPECT_EQ(form->Label_sent_caption->text(), QStringLiteral("已发出打印指令数:"));
    EXPECT_EQ(form->Label_printed_caption->text(), QStringLiteral("状态是已打单的数量:"));
    EXPECT_EQ(form->Label_note_stop->text(),
              QStringLiteral("按停止打印按钮后打印机要把已发出的打印指令执行完后才能停止打印。"));
    EXPECT_EQ(form->Label_note_printed->text(), QStringLiteral("打单状态是 已打单 的快递将不打印"));
    EXPECT_FALSE(form->button_continue->isEnabled());

    form->show();
    ASSERT_TRUE(waitFor(BatchPrinting::State::Finished));
    // R2 is already printed, so three records give two pages, a sent count of 2 and a progress bar
    // at 3 of 3.
    EXPECT_EQ(pages, (QStringList{"R1", "R3"}));
    EXPECT_EQ(form->Label_count->text(), QStringLiteral("3"));
    EXPECT_EQ(form->Label_sent->text(), QStringLiteral("2"));
    EXPECT_EQ(form->Label_printed->text(), QStringLiteral("1"));
    EXPECT_TRUE(form->ProgressBar1->isVisible());
    EXPECT_EQ(form->ProgressBar1->maximum(), 3);
    EXPECT_EQ(form->ProgressBar1->value(), 3);
    EXPECT_FALSE(form->Animate1->isVisible());
    EXPECT_FALSE(form->Timer1.isActive());
    ASSERT_EQ(port.messages().size(), 1);
    EXPECT_EQ(port.messages().at(0).text, QStringLiteral("打印命令全部发送完毕"));
    // The completion message is owned by the form's window handle.
    EXPECT_EQ(port.messages().at(0).owner, handleOf(form.get()));
}

TEST_F(PrintFormWindow, FromTheCurrentRecordItShowsTheAnimationInsteadOfTheCount)
{
    addRecords({kNotPrinted, kNotPrinted, kNotPrinted});
    openRecords().moveTo(1);
    queue = 2; // the printer is busy: the batch waits, the animation plays
    // BatchStart{false} starts at the current record, R2, so only R2 and R3 print; the count and
    // progress bar are hidden, the animation shows, and the sent labels shift to x 53 and 166.
    makeWindow(BatchStart{false});
    form->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return batch->isRunning(); }, 5000));

    EXPECT_FALSE(form->ProgressBar1->isVisible());
    EXPECT_FALSE(form->Label_count_caption->isVisible());
    EXPECT_FALSE(form->Label_count->isVisible());
    EXPECT_TRUE(form->Animate1->isVisible());
    EXPECT_TRUE(form->Animate1->isPlaying());
    EXPECT_EQ(form->Label_sent_caption->x(), 53);
    EXPECT_EQ(form->Label_sent->x(), 166);
    EXPECT_EQ(form->Label_sent->text(), QStringLiteral("0"));
    EXPECT_EQ(form->Label_printed->text(), QString());

    queue = 0;
    ASSERT_TRUE(waitFor(BatchPrinting::State::Finished));
    EXPECT_EQ(pages, (QStringList{"R2", "R3"}));
    EXPECT_FALSE(form->Animate1->isPlaying());
}

TEST_F(PrintFormWindow, StopAndContinueTakeTurnsAndAFailureCanBeContinued)
{
    addRecords({kNotPrinted, kNotPrinted, kNotPrinted});
    openRecords();
    queue = 2;
    makeWindow();
    form->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Timer1.isActive(); }, 5000));

    // Stop halts the timer and swaps which button is enabled.
    QTest::mouseClick(form->button_stop, Qt::LeftButton);
    EXPECT_FALSE(form->Timer1.isActive());
    EXPECT_TRUE(form->button_continue->isEnabled());
    EXPECT_FALSE(form->button_stop->isEnabled());

    // Continuing runs one tick at once: the first record goes out there and then.
    queue = 0;
    failNext = false;
    QTest::mouseClick(form->button_continue, Qt::LeftButton);
    // R1 is out before the click returns, because continuing ticks once at once.
    EXPECT_EQ(pages, QStringList{"R1"});
    EXPECT_TRUE(form->Timer1.isActive());
    EXPECT_FALSE(form->button_continue->isEnabled());
    EXPECT_TRUE(form->button_stop->isEnabled());

    // The second page fails: the monitor stops on it and offers to continue.
    failNext = true;
    ASSERT_TRUE(waitFor(BatchPrinting::State::Stopped));
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("打印过程发生错误")});
    // The failed page is not counted; continuing retries R2, then R3, bringing the sent count to
    // 3.
    EXPECT_EQ(form->Label_sent->text(), QStringLiteral("1"));
    EXPECT_TRUE(form->button_continue->isEnabled());
    QTest::mouseClick(form->button_continue, Qt::LeftButton);
    ASSERT_TRUE(waitFor(BatchPrinting::State::Finished));
    EXPECT_EQ(pages, (QStringList{"R1", "R2", "R3"}));
    EXPECT_EQ(form->Label_sent->text(), QStringLiteral("3"));
}

TEST_F(PrintFormWindow, CloseAsksFirst)
{
    addRecords({kNotPrinted});
    openRecords();
    queue = 2;
    makeWindow();
    form->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Timer1.isActive(); }, 5000));

    // The first answer refuses, so dialog and timer stay; the second accepts, hiding the dialog as
    // Rejected and stopping the timer, and both asks show the same prompt.
    port.queueAnswers({false});
    QTest::mouseClick(form->button_close, Qt::LeftButton);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->Timer1.isActive());

    port.queueAnswers({true});
    QTest::mouseClick(form->button_close, Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_FALSE(form->Timer1.isActive());
    EXPECT_EQ(port.texts(), (QStringList{QStringLiteral("是否关闭 ?"), QStringLiteral("是否关闭 ?")}));
    // The queue stayed at 2 throughout, so nothing was printed.
    EXPECT_TRUE(pages.isEmpty());
}
