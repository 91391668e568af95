// Batch printing against a real print scheduler: the queue routine counts
// what the scheduler holds, and the batch waits on it.

#include "BatchRecords.h"
#include "CupsScheduler.h"

#include "support/QtPrinting.h"
#include "waybill/BatchPrinting.h"
#include "waybill/PrintFormUnit.h"
#include "waybill/PrintQueue.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace qz;
using namespace qz::test;

namespace {

const QString kPrinted = QStringLiteral("已打单");
const QString kNotPrinted = QStringLiteral("未打单");
const QString kNoDefault = QStringLiteral("没有默认的打印机，不能打印");
const QString kQueue = QStringLiteral("QZWAYBILL");
const QString kOtherQueue = QStringLiteral("QZOTHER");

// One page with the record's key, onto the default printer as a desktop
// program sends it; handed over when the painter ended cleanly.
bool printPage(const QString& text)
{
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    if (printer.isNull())
        return false;
    QPrinter device(printer, QPrinter::HighResolution);
    device.setDocName(text);
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    painter.drawText(QPointF(100, 100), text);
    return painter.end() && device.printerState() != QPrinter::Error;
}

} // namespace

class PrintQueuePacing : public BatchRecordsFixture {
protected:
    void SetUp() override
    {
        if (!scheduler.failure().isEmpty())
            GTEST_SKIP() << "no print scheduler of our own: " << scheduler.failure().toStdString();
        ASSERT_TRUE(scheduler.addQueue(kQueue, true));
        ASSERT_TRUE(scheduler.addQueue(kOtherQueue, true));
        ASSERT_TRUE(scheduler.setDefault(kQueue));
    }

    std::unique_ptr<BatchPrinting> makeBatch()
    {
        return std::make_unique<BatchPrinting>(
            *records, [] { return DefaultPrinterQueueLength(); },
            [this] {
                const QString id = currentId();
                if (!printPage(id))
                    return false;
                pages.append(id);
                return records->VerifyRecord(kPrinted);
            },
            BatchStart{});
    }

    CupsScheduler scheduler;
    QStringList pages;
};

TEST_F(PrintQueuePacing, TheQueueCountsEveryUsersWaitingJobsOnTheDefaultPrinter)
{
    EXPECT_EQ(defaultPrinterName(), kQueue);
    EXPECT_EQ(DefaultPrinterQueueLength(), 0);
    ASSERT_TRUE(scheduler.submitAs(QStringLiteral("someone"), kQueue));
    ASSERT_TRUE(scheduler.submitAs(QStringLiteral("else"), kQueue));
    ASSERT_TRUE(scheduler.submitAs(QStringLiteral("someone"), kOtherQueue)); // not the default
    EXPECT_EQ(DefaultPrinterQueueLength(), 2);
    EXPECT_TRUE(port.messages().isEmpty());

    // A scheduler that is gone cannot be read; that is no "no default printer".
    scheduler.stop();
    EXPECT_EQ(DefaultPrinterQueueLength(), -1);
    EXPECT_TRUE(port.messages().isEmpty());
}

TEST_F(PrintQueuePacing, TwoWaybillsGoOutThenTheBatchWaitsUntilAJobLeaves)
{
    addRecords({kNotPrinted, kNotPrinted, kNotPrinted, kNotPrinted});
    openRecords();
    auto batch = makeBatch();
    batch->start();
    batch->tick();
    EXPECT_EQ(pages, (QStringList{"R1", "R2"}));
    const QList<int> jobs = scheduler.activeJobs(kQueue);
    ASSERT_EQ(jobs.size(), 2);

    // The stopped printer holds both: the batch waits, tick after tick.
    for (int i = 0; i < 3; ++i)
        batch->tick();
    EXPECT_EQ(pages, (QStringList{"R1", "R2"}));
    EXPECT_EQ(currentId(), "R3");
    EXPECT_EQ(batch->sentCount(), 2);

    ASSERT_TRUE(scheduler.cancel(kQueue, jobs.first()));
    batch->tick();
    EXPECT_EQ(pages, (QStringList{"R1", "R2", "R3"}));
    EXPECT_EQ(batch->sentCount(), 3);
    EXPECT_EQ(currentId(), "R4");
    EXPECT_EQ(scheduler.activeJobs(kQueue).size(), 2);
    EXPECT_TRUE(port.messages().isEmpty());
    EXPECT_EQ(marks().at(2), (QStringList{"R3", kPrinted, QStringLiteral("张三"), QStringLiteral("2024-03-05")}));
    EXPECT_EQ(marks().at(3).at(1), kNotPrinted);
}

TEST_F(PrintQueuePacing, WithoutADefaultPrinterTheBatchStopsInPlace)
{
    addRecords({kNotPrinted, kNotPrinted, kNotPrinted});
    openRecords();
    auto batch = makeBatch();
    batch->start();
    EXPECT_EQ(pages, QStringList{"R1"});

    // Printers remain, but none is the default any more.
    ASSERT_TRUE(scheduler.deleteQueue(kQueue));
    ASSERT_TRUE(defaultPrinterName().isEmpty());
    batch->tick();
    EXPECT_EQ(batch->state(), BatchPrinting::State::Stopped);
    EXPECT_EQ(currentId(), "R2");
    EXPECT_EQ(batch->sentCount(), 1);
    EXPECT_EQ(port.texts(), (QStringList{kNoDefault, kNoDefault}));
    EXPECT_EQ(marks().at(1).at(1), kNotPrinted);

    // With a default again, continuing starts at the record it stopped on.
    ASSERT_TRUE(scheduler.setDefault(kOtherQueue));
    batch->resume();
    EXPECT_EQ(pages, (QStringList{"R1", "R2"}));
    EXPECT_EQ(scheduler.activeJobs(kOtherQueue).size(), 1);
}

// The monitor on screen, its own timer ticking: it sends two, waits while
// the printer holds them, and goes on by itself once one of them leaves.
TEST_F(PrintQueuePacing, TheMonitorWaitsOnTheQueueByItself)
{
    addRecords({kNotPrinted, kNotPrinted, kNotPrinted});
    openRecords();
    auto batch = makeBatch();
    TPrintForm form(*batch);
    form.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return batch->sentCount() == 2; }, 10000));
    QTest::qWait(10 * BatchPrinting::kTickMs);
    EXPECT_EQ(batch->sentCount(), 2);
    EXPECT_EQ(form.Label_sent->text(), QStringLiteral("2"));
    EXPECT_TRUE(form.Timer1.isActive());

    const QList<int> jobs = scheduler.activeJobs(kQueue);
    ASSERT_EQ(jobs.size(), 2);
    ASSERT_TRUE(scheduler.cancel(kQueue, jobs.first()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return batch->state() == BatchPrinting::State::Finished; }, 10000));
    EXPECT_EQ(pages, (QStringList{"R1", "R2", "R3"}));
    EXPECT_EQ(form.Label_sent->text(), QStringLiteral("3"));
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("打印命令全部发送完毕")});
}
