/*
 * Tests BatchPrinting, which walks a record set one tick at a time. Each tick takes the current
 * record: it waits while the queue function reports pending jobs (2 or 7 here), passes records
 * already printed, prints the rest through the print function and moves on. It stops with a
 * message when there is no printer or a print fails. start() and resume() each run one tick at
 * once, stop() makes later ticks do nothing, and a tick arriving inside another does nothing.
 * askBatchStart runs the checks and questions that decide whether and from which record a batch
 * begins.
 */
#include "BatchRecords.h"

#include "common/SharedWords.h"
#include "support/QtPrinting.h"
#include "waybill/BatchPrinting.h"

#include <stdexcept>

using namespace qz;
using namespace qz::test;

namespace {

// These are the record status words and message texts that the tests compare with.
const QString kPrinted = QStringLiteral("已打单");
const QString kNotPrinted = QStringLiteral("未打单");
const QString kAllSent = QStringLiteral("打印命令全部发送完毕");
const QString kFailed = QStringLiteral("打印过程发生错误");
const QString kNoDefault = QStringLiteral("没有默认的打印机，不能打印");

// Only this tag's address matters. It gives kOwner a unique handle that the batch's messages must
// carry.
int g_ownerTag;
const WindowHandle kOwner(&g_ownerTag);

} // namespace

// A batch whose printer is a list: each "page" is the record's key, and a
// handed-over page marks the record as the real printing does.
class BatchTick : public BatchRecordsFixture {
protected:
    // The queue lambda reads the member at each call, so a test can set queue after building.
    // failNext and throwNext affect only the next print and then reset. A successful print adds
    // the current key to pages and returns VerifyRecord's result.
    std::unique_ptr<BatchPrinting> makeBatch(BatchStart start = {})
    {
        auto batch = std::make_unique<BatchPrinting>(
            *records, [this] { return queue; },
            [this] {
                if (failNext) {
                    failNext = false;
                    return false;
                }
                if (throwNext) {
                    throwNext = false;
                    throw std::runtime_error("driver gone");
                }
                pages.append(currentId());
                return records->VerifyRecord(kPrinted);
            },
            start);
        batch->setOwner(kOwner);
        return batch;
    }

    // The cap of 50 ticks ends the loop even if a batch never stops running.
    void runToEnd(BatchPrinting& batch)
    {
        for (int i = 0; i < 50 && batch.isRunning(); ++i)
            batch.tick();
    }

    // A queue of 0 is an empty printer queue, and -1 means there is no default printer.
    int queue = 0;
    bool failNext = false;
    bool throwNext = false;
    QStringList pages;
};

TEST_F(BatchTick, PrintsTheUnprintedAndCountsThePrintedThenSaysAllWasSent)
{
    // Records R2 and R4 are already printed. Only R1, R3 and R5 become pages, and progress reaches
    // all 5 records.
    addRecords({kNotPrinted, kPrinted, kNotPrinted, kPrinted, kNotPrinted});
    openRecords();
    auto batch = makeBatch();
    batch->start();
    runToEnd(*batch);

    EXPECT_EQ(pages, (QStringList{"R1", "R3", "R5"}));
    EXPECT_EQ(batch->sentCount(), 3);
    EXPECT_EQ(batch->alreadyPrintedCount(), 2);
    EXPECT_EQ(batch->progress(), 5);
    EXPECT_EQ(batch->state(), BatchPrinting::State::Finished);
    ASSERT_EQ(port.messages().size(), 1);
    EXPECT_EQ(port.messages().at(0).text, kAllSent);
    EXPECT_EQ(port.messages().at(0).owner, kOwner);
    const QStringList mark{kPrinted, QStringLiteral("张三"), QStringLiteral("2024-03-05")};
    // Printed records get the status, the user and the date. Records that were already printed
    // keep empty user and date fields, so they are not marked again.
    EXPECT_EQ(marks(), (QList<QStringList>{QStringList{"R1"} + mark, {"R2", kPrinted, "", ""}, QStringList{"R3"} + mark,
                                            {"R4", kPrinted, "", ""}, QStringList{"R5"} + mark}));
}

// One tick on the first of two records, by what the queue answers and the
// record's status.
TEST_F(BatchTick, OneTickFollowsTheQueueAndTheStatus)
{
    struct Case {
        int queue;
        QString status;
        bool printed;
        int sent, alreadyPrinted;
        QString currentAfter;
        BatchPrinting::State state;
        QStringList messages;
    };
    using S = BatchPrinting::State;
    // For example, a queue of 2 on an unprinted record prints nothing, stays on R1 and keeps
    // running. A queue of -1 passes an already printed record but stops on an unprinted one.
    const QList<Case> cases = {
        {0, kNotPrinted, true, 1, 0, "R2", S::Running, {}},
        {1, kNotPrinted, true, 1, 0, "R2", S::Running, {}},
        // The printer still has two jobs: wait, whatever the record.
        {2, kNotPrinted, false, 0, 0, "R1", S::Running, {}},
        {7, kPrinted, false, 0, 0, "R1", S::Running, {}},
        {0, kPrinted, false, 0, 1, "R2", S::Running, {}},
        // A record that needs no printer passes even without one.
        {-1, kPrinted, false, 0, 1, "R2", S::Running, {}},
        {-1, kNotPrinted, false, 0, 0, "R1", S::Stopped, {kNoDefault}},
        {-1, QString(), false, 0, 0, "R1", S::Stopped, {kNoDefault}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "queue " << c.queue << ", status " << c.status.toStdString());
        // Each case starts from its own two records.
        t.db().execute(QStringLiteral("DELETE FROM QZ_CLIENT_TABLE"));
        addRecords({c.status, kNotPrinted});
        openRecords();
        port.clear();
        pages.clear();
        queue = c.queue;
        auto batch = makeBatch();
        batch->start();
        EXPECT_EQ(pages.size(), c.printed ? 1 : 0);
        EXPECT_EQ(batch->sentCount(), c.sent);
        EXPECT_EQ(batch->alreadyPrintedCount(), c.alreadyPrinted);
        EXPECT_EQ(currentId(), c.currentAfter);
        EXPECT_EQ(batch->state(), c.state);
        EXPECT_EQ(port.texts(), c.messages);
    }
}

TEST_F(BatchTick, StopHoldsThePlaceAndContinueGoesOnFromIt)
{
    addRecords({kNotPrinted, kNotPrinted, kNotPrinted, kNotPrinted});
    openRecords();
    auto batch = makeBatch();
    batch->start();
    // start() printed R1, and this tick prints R2. The stop then holds the batch on R3.
    batch->tick();
    batch->stop();
    batch->tick(); // a late tick of the timer
    EXPECT_EQ(pages, (QStringList{"R1", "R2"}));
    EXPECT_EQ(currentId(), "R3");

    batch->resume(); // runs one tick at once
    EXPECT_EQ(pages, (QStringList{"R1", "R2", "R3"}));
    runToEnd(*batch);
    EXPECT_EQ(pages, (QStringList{"R1", "R2", "R3", "R4"}));
    EXPECT_EQ(port.texts(), QStringList{kAllSent});
}

// A page that never reached the printer, or an error while printing it: the
// record stays current, unmarked and uncounted, and continuing prints it.
TEST_F(BatchTick, AFailedRecordStaysAndContinueRetriesIt)
{
    // The same checks run for a print that returns false and for one that throws.
    for (const bool throws : {false, true}) {
        SCOPED_TRACE(throws ? "error" : "not handed over");
        t.db().execute(QStringLiteral("DELETE FROM QZ_CLIENT_TABLE"));
        addRecords({kNotPrinted, kNotPrinted, kNotPrinted});
        openRecords();
        port.clear();
        pages.clear();
        auto batch = makeBatch();
        // start() prints R1, so the failure set next hits R2.
        batch->start();
        (throws ? throwNext : failNext) = true;
        batch->tick();

        EXPECT_EQ(batch->state(), BatchPrinting::State::Stopped);
        EXPECT_EQ(currentId(), "R2");
        EXPECT_EQ(batch->sentCount(), 1);
        EXPECT_EQ(marks().at(1), (QStringList{"R2", kNotPrinted, "", ""}));
        ASSERT_EQ(port.messages().size(), 1);
        EXPECT_EQ(port.messages().at(0).text, kFailed);
        EXPECT_EQ(port.messages().at(0).owner, kOwner);

        // Resuming retries R2, so the pages end up as R1, R2, R3 with no gap.
        batch->resume();
        runToEnd(*batch);
        EXPECT_EQ(pages, (QStringList{"R1", "R2", "R3"}));
        EXPECT_EQ(batch->sentCount(), 3);
        EXPECT_EQ(marks().at(1).at(1), kPrinted);
    }
}

TEST_F(BatchTick, StartingAtTheCurrentRecordLeavesTheEarlierOnes)
{
    addRecords({kNotPrinted, kNotPrinted, kNotPrinted, kNotPrinted});
    // Position 2 is the third record, R3, since R3 is the first page printed.
    openRecords().moveTo(2);
    auto batch = makeBatch(BatchStart{false});
    batch->start();
    runToEnd(*batch);
    EXPECT_EQ(pages, (QStringList{"R3", "R4"}));
    EXPECT_FALSE(batch->startedFromFirst());
}

// The timer goes on firing while a tick waits in a message box or in the
// print system; those ticks must neither read, print nor show anything.
TEST_F(BatchTick, ATickNeverStartsInsideAnother)
{
    addRecords({kNotPrinted, kNotPrinted, kNotPrinted});
    openRecords();
    int queueReads = 0;
    int prints = 0;
    // The lambdas need the batch, so this pointer is set just after construction.
    BatchPrinting* self = nullptr;
    BatchPrinting batch(
        *records,
        [&] {
            if (++queueReads == 1)
                self->tick(); // as if the queue's message box let the timer through
            return 0;
        },
        [&] {
            if (++prints == 1)
                self->tick();
            return records->VerifyRecord(kPrinted);
        },
        {});
    self = &batch;
    // The nested ticks do nothing, so start() makes exactly one queue read and one print and ends
    // on R2.
    batch.start();
    EXPECT_EQ(queueReads, 1);
    EXPECT_EQ(prints, 1);
    EXPECT_EQ(currentId(), "R2");
}

// The steps before the monitor opens: refusals, the question, and where the batch starts.
TEST_F(BatchTick, TheBatchStartsAfterItsChecksAndQuestions)
{
    struct Case {
        int records;
        int standsAt;
        bool printerInstalled;
        QList<bool> answers;
        std::optional<bool> fromFirst;
        QString currentAfter;
        QStringList messages;
    };
    const QString start = QStringLiteral("是否开始批量打印快递单 ?");
    const QString fromCurrent = QStringLiteral("当前记录不是第一个记录，是否从当前记录开始打印 ?");
    // For example, with 3 records at R3 and answers yes then no, the records move back to R1 and
    // the batch starts from the first. With no records or no printer, it is refused before any
    // question.
    const QList<Case> cases = {
        {0, 0, true, {}, std::nullopt, "", {QStringLiteral("没有快递记录，不能批量打印")}},
        {3, 1, false, {}, std::nullopt, "R2", {QStringLiteral("没有安装打印机")}},
        {3, 1, true, {false}, std::nullopt, "R2", {start}},
        {3, 0, true, {true}, true, "R1", {start}},
        {3, 2, true, {true, true}, false, "R3", {start, fromCurrent}},
        {3, 2, true, {true, false}, true, "R1", {start, fromCurrent}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.records << " records, at " << c.standsAt);
        t.db().execute(QStringLiteral("DELETE FROM QZ_CLIENT_TABLE"));
        addRecords(QStringList(c.records, kNotPrinted));
        openRecords().moveTo(c.standsAt);
        port.clear();
        // Each answer is queued in turn, in the order the questions come.
        for (const bool answer : c.answers)
            port.queueAnswers({answer});
        const std::optional<BatchStart> begun = askBatchStart(*records, c.printerInstalled);
        ASSERT_EQ(begun.has_value(), c.fromFirst.has_value());
        if (begun)
            EXPECT_EQ(begun->startedFromFirst, *c.fromFirst);
        // The current record is checked only when records exist.
        if (c.records > 0)
            EXPECT_EQ(currentId(), c.currentAfter);
        EXPECT_EQ(port.texts(), c.messages);
    }
}
