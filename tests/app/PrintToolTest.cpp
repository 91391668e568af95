// qingzhou-print run as an office's script runs it: proofs read back with
// pdftotext, waybills onto a print scheduler the test starts itself, and the
// README's path from a new database to a printed record.

#include "support/QtPrinting.h"
#include "waybill/CupsScheduler.h"
#include "waybill/PdfText.h"

#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

using namespace qz::test;

namespace {

// Six dots at 600 dpi is about 0.25 mm of slack on a measured word position.
constexpr double kDotTolerance = 6;
// PDF pages are whole points wide and high: half a point is 0.18 mm.
constexpr double kMmTolerance = 0.18;
// Word positions read back in points are converted to dots at this resolution before they are
// compared.
constexpr int kProofDpi = 600;

const QString kSample = QStringLiteral("示例快递");
const QString kPrinted = QStringLiteral("已打单");
const QString kNotPrinted = QStringLiteral("未打单");
const QString kQueue = QStringLiteral("QZWAYBILL");

// The tools record the operating-system login as the verifier, so expected marks are built from
// it. An unknown user id gives an empty name.
QString loginName()
{
    const passwd* entry = getpwuid(getuid());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString();
}

// This is today's real date, which the tools write as the verify date when they mark a record.
QString today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

// Holds the exit code and decoded text of one tool run. lines() drops empty pieces, so a trailing
// newline adds no line.
struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
    QStringList lines() const { return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
};

// Returns the first word on that page whose text matches exactly. If none matches, a non-fatal
// failure is recorded and an empty word is returned, so the caller's checks fail too.
PdfWord wordOn(const PdfContent& pdf, const QString& text, int page)
{
    for (const PdfWord& word : pdf.wordsOn(page)) {
        if (word.text == text)
            return word;
    }
    ADD_FAILURE() << "no word " << text.toStdString() << " on page " << page;
    return {};
}

// A database of its own under a temporary configuration and data folder;
// the programs find it as they would on an office's machine.
class PrintTool : public testing::Test {
protected:
    // The caller's environment is kept, so a print server setting reaches the tools, but the
    // configuration and data folders point into this test's temporary directory.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment(); // with CUPS_SERVER when set
        env.insert(QStringLiteral("QZ_CONFIG_DIR"), m_dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("share")));
        return env;
    }

    // The working directory is the temporary folder too, so relative paths such as a README's
    // --pdf target land inside it.
    void start(QProcess& p, const QString& program, const QStringList& args) const
    {
        p.setProcessEnvironment(environment());
        p.setWorkingDirectory(m_dir.path());
        p.start(program, args);
    }

    // Waits up to 60 seconds. A run that does not finish is reported, and whatever it printed so
    // far is still returned.
    ToolRun run(const QString& program, const QStringList& args) const
    {
        QProcess p;
        start(p, program, args);
        EXPECT_TRUE(p.waitForFinished(60000)) << qPrintable(program);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    // Creates alias T rooted at the temporary root folder; every later tool call names this alias.
    void setUpAlias()
    {
        const ToolRun r = run(QStringLiteral(QZ_SETUP_TOOL),
                              {QStringLiteral("--alias"), QStringLiteral("T"), QStringLiteral("--root"), path("root")});
        ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    }

    ToolRun print(const QStringList& args) const
    {
        return run(QStringLiteral(QZ_PRINT_TOOL), QStringList{QStringLiteral("--alias"), QStringLiteral("T")} + args);
    }

    // Runs one statement through the SQL tool. A non-zero exit fails the test and reports the
    // statement and the tool's error text.
    void sql(const QString& statement) const
    {
        const ToolRun r = run(QStringLiteral(QZ_SQL_TOOL), {QStringLiteral("--alias"), QStringLiteral("T"), statement});
        ASSERT_EQ(r.exitCode, 0) << qPrintable(statement) << "\n" << qPrintable(r.err);
    }

    // The data lines of a query, cells joined by tabs.
    QStringList rows(const QString& statement) const
    {
        const ToolRun r = run(QStringLiteral(QZ_SQL_TOOL), {QStringLiteral("--alias"), QStringLiteral("T"), statement});
        EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
        // The first output line is dropped as a header, since data rows start on the second line.
        QStringList lines = r.lines();
        if (!lines.isEmpty())
            lines.removeFirst();
        return lines;
    }

    // Values are pasted straight into the SQL text, so the names and ids used here must not
    // contain single quotes. An empty fastName stores an empty courier name.
    void addRecord(const QString& id, const QString& name, const QString& status,
                   const QString& fastName = QString()) const
    {
        sql(QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_NAME, CLIENT_ADD, STATUS, FAST_NAME) "
                           "VALUES ('%1', '%2', '上海市浦东新区', '%3', '%4')")
                .arg(id, name, status, fastName));
    }

    // Gives one tab-joined line per record; unmarked records end in two empty cells for verifier
    // and date.
    QStringList marks() const
    {
        return rows(QStringLiteral("SELECT CLIENT_RECORD_ID, STATUS, VERIFY_NAME, VERIFY_DATE FROM QZ_CLIENT_TABLE"));
    }

    QString path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(PrintTool, AProofHoldsAPageForEachListedRecordOnTheNamedCourierAndMarksNothing)
{
    setUpAlias();
    // The sample form's offsets move every field; a record naming another
    // courier still goes onto the one the script named.
    sql(QStringLiteral("UPDATE QZ_FAST_NAME_TABLE SET FAST_LEFT = 2, FAST_TOP = -1 WHERE FAST_NAME = '示例快递'"));
    sql(QStringLiteral("INSERT INTO QZ_FAST_NAME_TABLE (FAST_ID, FAST_NAME, FAST_DEFAULT, FAST_NAME_WIDTH, "
                       "FAST_NAME_HEIGHT) VALUES ('000000000002', '另一快递', '否', 220, 120)"));
    addRecord(QStringLiteral("R1"), QStringLiteral("张三"), kNotPrinted);
    addRecord(QStringLiteral("R2"), QStringLiteral("李四"), kPrinted);
    addRecord(QStringLiteral("R3"), QStringLiteral("王五"), kNotPrinted, QStringLiteral("另一快递"));
    addRecord(QStringLiteral("R4"), QStringLiteral("赵六"), kNotPrinted);
    // A snapshot is taken before printing, because a proof must leave every mark as it was.
    const QStringList before = marks();
    const QString proof = path("proof.pdf");

    // R4 is filtered out by the condition, so three records reach the tool.
    const ToolRun r = print({QStringLiteral("--courier"), kSample, QStringLiteral("--where"),
                             QStringLiteral("CLIENT_RECORD_ID <> 'R4'"), QStringLiteral("--pdf"), proof});

    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    // Each record gets a line: printed ones with their page, R2 passed over for its status. A
    // summary line counts the pages and the passed-over records.
    EXPECT_EQ(r.lines(), (QStringList{QStringLiteral("R1\t张三\tpage 1"), QStringLiteral("R2\t李四\tpassed over: 已打单"),
                                      QStringLiteral("R3\t王五\tpage 2"),
                                      proof + QStringLiteral(": 2 pages, 1 passed over (已打单)")}));
    const PdfContent pdf = readPdfText(proof);
    // There are two pages, R1 and R3, each the size of the courier form, 230 by 127 mm.
    ASSERT_EQ(pdf.pages.size(), 2);
    for (const QSizeF& page : pdf.pages) {
        EXPECT_NEAR(pointsToMm(page.width()), 230, kMmTolerance);
        EXPECT_NEAR(pointsToMm(page.height()), 127, kMmTolerance);
    }
    // The receiver's name at (145 mm, 24 mm) on the form, left +2 mm, top −1 mm, at 600 dpi.
    for (const auto& [name, page] : {std::pair{QStringLiteral("张三"), 0}, std::pair{QStringLiteral("王五"), 1}}) {
        const PdfWord word = wordOn(pdf, name, page);
        // 3472 dots is 147 mm at 600 dpi and 543 dots is 23 mm: the 145 and 24 mm position shifted
        // by the offsets set above.
        EXPECT_NEAR(pointsToDots(word.xMin, kProofDpi), 3472, kDotTolerance) << qPrintable(name);
        EXPECT_NEAR(pointsToDots(word.yMin, kProofDpi), 543, kDotTolerance) << qPrintable(name);
    }
    // The form beneath the fields, stored once for both pages.
    const QList<int> images = pdfImageObjects(proof);
    // There are two image references, one per page, and they must share the same object number.
    ASSERT_EQ(images.size(), 2);
    EXPECT_EQ(images[0], images[1]);
    EXPECT_EQ(marks(), before);
}

// Exit code 1 covers an unknown courier, a bad condition and an unwritable path; 4 a selection
// with nothing to print; 2 usage errors such as no output chosen, both --pdf and --printer, or no
// courier; 3 an unknown alias.
TEST_F(PrintTool, RefusalsSayWhyInTheSystemsWordsAndLeaveNoFile)
{
    setUpAlias();
    addRecord(QStringLiteral("R1"), QStringLiteral("张三"), kNotPrinted);
    addRecord(QStringLiteral("R2"), QStringLiteral("李四"), kPrinted);
    const QStringList before = marks();
    const QString proof = path("proof.pdf");
    const QString courier = QStringLiteral("--courier");
    const QString where = QStringLiteral("--where");
    const QString pdf = QStringLiteral("--pdf");
    const struct {
        QStringList args;
        int exitCode;
        QString says;
    } cases[] = {
        {{courier, QStringLiteral("无此快递"), pdf, proof}, 1, QStringLiteral("没有名称为 无此快递 的快递")},
        {{courier, kSample, where, QStringLiteral("CLIENT_RECORD_ID = 'R9'"), pdf, proof}, 4,
         QStringLiteral("没有快递记录，不能批量打印")},
        {{courier, kSample, where, QStringLiteral("STATUS = '已打单'"), pdf, proof}, 4,
         QStringLiteral("打单状态是 已打单 的快递将不打印")},
        {{courier, kSample, where, QStringLiteral("NO_SUCH_COLUMN = 1"), pdf, proof}, 1, QStringLiteral("NO_SUCH_COLUMN")},
        {{courier, kSample, pdf, path("no-such-folder/proof.pdf")}, 1, QStringLiteral("打印过程发生错误")},
        {{courier, kSample}, 2, QStringLiteral("usage: qingzhou-print")},
        {{courier, kSample, pdf, proof, QStringLiteral("--printer")}, 2, QStringLiteral("usage: qingzhou-print")},
        {{pdf, proof}, 2, QStringLiteral("usage: qingzhou-print")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const ToolRun r = print(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_TRUE(r.err.contains(c.says)) << qPrintable(r.err);
        // Whatever the reason for the refusal, the proof file must not exist afterwards.
        EXPECT_FALSE(QFileInfo::exists(proof));
    }
    const ToolRun unknownAlias = run(QStringLiteral(QZ_PRINT_TOOL), {QStringLiteral("--alias"), QStringLiteral("Nope"),
                                                                     courier, kSample, pdf, proof});
    EXPECT_EQ(unknownAlias.exitCode, 3);
    // No refusal may change a record's mark.
    EXPECT_EQ(marks(), before);
}

// Waybills onto a print scheduler of the test's own, its default queue
// stopped so that jobs wait and can be counted.
class PrintToolOnAQueue : public PrintTool {
protected:
    // The scheduler is a member, built before SetUp runs. If it reports a failure, every test here
    // is skipped rather than failed.
    void SetUp() override
    {
        if (!scheduler.failure().isEmpty())
            GTEST_SKIP() << "no print scheduler of our own: " << scheduler.failure().toStdString();
        setUpAlias();
    }

    CupsScheduler scheduler;
};

TEST_F(PrintToolOnAQueue, WaybillsGoOutPacedByTheQueueEachMarkedOnceTaken)
{
    ASSERT_TRUE(scheduler.addQueue(kQueue, true));
    ASSERT_TRUE(scheduler.setDefault(kQueue));
    addRecord(QStringLiteral("R1"), QStringLiteral("张三"), kNotPrinted);
    addRecord(QStringLiteral("R2"), QStringLiteral("李四"), kPrinted);
    addRecord(QStringLiteral("R3"), QStringLiteral("王五"), kNotPrinted);
    addRecord(QStringLiteral("R4"), QStringLiteral("赵六"), kNotPrinted);
    // This is the expected tail of a marked record: status, login name and today's date, joined by
    // tabs.
    const QString printedBy = QStringLiteral("\t%1\t%2").arg(kPrinted, loginName()) + QLatin1Char('\t') + today();

    QProcess tool;
    // The tool is started without waiting, so the test can watch the queue while it runs.
    start(tool, QStringLiteral(QZ_PRINT_TOOL),
          {QStringLiteral("--alias"), QStringLiteral("T"), QStringLiteral("--courier"), kSample,
           QStringLiteral("--printer")});
    ASSERT_TRUE(tool.waitForStarted(10000));
    const QDeadlineTimer deadline(30000);
    // Polls every 50 ms until two jobs wait, 30 seconds pass or the tool exits.
    while (scheduler.activeJobs(kQueue).size() < 2 && !deadline.hasExpired() && tool.state() == QProcess::Running)
        QThread::msleep(50);
    // The stopped printer holds two: the program waits, tick after tick.
    QThread::msleep(1500);
    // After the pause there are still exactly two jobs, so the tool has held back R4.
    const QList<int> jobs = scheduler.activeJobs(kQueue);
    ASSERT_EQ(jobs.size(), 2) << qPrintable(QString::fromUtf8(tool.readAllStandardError()));
    EXPECT_EQ(tool.state(), QProcess::Running);
    // R1 and R3 are already marked, as their jobs were taken. R2 keeps its earlier status with no
    // verifier, and R4 is still unmarked.
    EXPECT_EQ(marks(), (QStringList{QStringLiteral("R1") + printedBy, QStringLiteral("R2\t已打单\t\t"),
                                    QStringLiteral("R3") + printedBy, QStringLiteral("R4\t未打单\t\t")}));

    // One job leaves the queue: the last waybill goes out and the run ends.
    ASSERT_TRUE(scheduler.cancel(kQueue, jobs.first()));
    ASSERT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(tool.exitCode(), 0) << qPrintable(QString::fromUtf8(tool.readAllStandardError()));
    EXPECT_EQ(QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("R1\t张三\tsent"), QStringLiteral("R2\t李四\tpassed over: 已打单"),
                           QStringLiteral("R3\t王五\tsent"), QStringLiteral("R4\t赵六\tsent"),
                           kQueue + QStringLiteral(": 3 sent, 1 passed over (已打单)")}));
    // With one job cancelled and R4's added, two are waiting again.
    EXPECT_EQ(scheduler.activeJobs(kQueue).size(), 2);
    EXPECT_EQ(marks().at(3), QStringLiteral("R4") + printedBy);
}

TEST_F(PrintToolOnAQueue, APrinterThatIsNoLongerTheDefaultStopsTheRunInPlace)
{
    ASSERT_TRUE(scheduler.addQueue(kQueue, true));
    ASSERT_TRUE(scheduler.setDefault(kQueue));
    for (const char* id : {"R1", "R2", "R3"})
        addRecord(QString::fromLatin1(id), QStringLiteral("收货人"), kNotPrinted);

    QProcess tool;
    start(tool, QStringLiteral(QZ_PRINT_TOOL),
          {QStringLiteral("--alias"), QStringLiteral("T"), QStringLiteral("--courier"), kSample,
           QStringLiteral("--printer")});
    ASSERT_TRUE(tool.waitForStarted(10000));
    const QDeadlineTimer deadline(30000);
    while (scheduler.activeJobs(kQueue).size() < 2 && !deadline.hasExpired() && tool.state() == QProcess::Running)
        QThread::msleep(50);
    // The deadline may have run out, so the count is checked before the queue is deleted.
    ASSERT_EQ(scheduler.activeJobs(kQueue).size(), 2);

    // The waiting waybill has no default printer to go to: the run ends on it.
    ASSERT_TRUE(scheduler.deleteQueue(kQueue));
    ASSERT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(tool.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(tool.readAllStandardError()).contains(QStringLiteral("没有默认的打印机，不能打印")));
    const QStringList lines = QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The first two lines are the records already sent. R3 is reported as not printed, and the
    // summary names where the run stopped.
    EXPECT_EQ(lines.mid(2), (QStringList{QStringLiteral("R3\t收货人\tnot printed"),
                                         kQueue + QStringLiteral(": 2 sent, 0 passed over (已打单), stopped at R3")}));
    // R3 keeps its unprinted status and empty verifier cells.
    EXPECT_EQ(marks().at(2), QStringLiteral("R3\t未打单\t\t"));
}

TEST_F(PrintToolOnAQueue, WithoutAPrinterOrADefaultOneNothingIsPrinted)
{
    addRecord(QStringLiteral("R1"), QStringLiteral("张三"), kNotPrinted);
    const QStringList before = marks();
    const QStringList args{QStringLiteral("--courier"), kSample, QStringLiteral("--printer")};

    // On the first run the scheduler has no queue at all.
    ToolRun r = print(args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("没有安装打印机"))) << qPrintable(r.err);

    // Next a queue exists but is not made the default. That gives a different refusal and queues
    // no job.
    ASSERT_TRUE(scheduler.addQueue(kQueue, true));
    r = print(args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("没有默认的打印机，不能打印"))) << qPrintable(r.err);
    EXPECT_TRUE(scheduler.activeJobs(kQueue).isEmpty());
    EXPECT_EQ(marks(), before);
}

// The README's way in: scripts/run.sh runs the setup on first use with the
// default alias and folders; then its example adds a record with qingzhou-sql
// and prints it on the sample courier, to a proof and onto the default printer.
TEST_F(PrintToolOnAQueue, TheReadmesPathPrintsARecordOfANewDatabaseOnTheSampleCourier)
{
    ASSERT_TRUE(scheduler.addQueue(kQueue, true));
    ASSERT_TRUE(scheduler.setDefault(kQueue));
    // Setup with no arguments creates the default alias, which the later calls without --alias
    // use.
    const ToolRun setup = run(QStringLiteral(QZ_SETUP_TOOL), {});
    ASSERT_EQ(setup.exitCode, 0) << qPrintable(setup.err);

    QFile readme(QStringLiteral(QZ_README));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    // Matches README lines, indented four spaces, that run a built print command or the INSERT
    // through the SQL tool; exactly three are expected.
    static const QRegularExpression command(
        QStringLiteral("^    build/app/(qingzhou-print .+|qingzhou-sql \"INSERT INTO QZ_CLIENT_TABLE .+)$"),
        QRegularExpression::MultilineOption);
    QStringList commands;
    for (const QRegularExpressionMatch& m : command.globalMatch(QString::fromUtf8(readme.readAll())))
        commands.append(m.captured(1));
    ASSERT_EQ(commands.size(), 3) << qPrintable(commands.join(QLatin1Char('\n')));

    QString proof;
    for (const QString& line : commands) {
        QStringList args = QProcess::splitCommand(line);
        // The first word chooses which built tool runs, since the README names the programs by
        // their build paths.
        const QString program = args.takeFirst() == QLatin1String("qingzhou-sql") ? QStringLiteral(QZ_SQL_TOOL)
                                                                                 : QStringLiteral(QZ_PRINT_TOOL);
        // A --pdf path is resolved against the temporary folder, the tools' working directory, so
        // the proof can be found later.
        if (const qsizetype at = args.indexOf(QStringLiteral("--pdf")); at >= 0)
            proof = QDir(m_dir.path()).filePath(args.value(at + 1));
        const ToolRun r = run(program, args);
        ASSERT_EQ(r.exitCode, 0) << qPrintable(line) << "\n" << qPrintable(r.err);
    }

    const PdfContent pdf = readPdfText(proof);
    ASSERT_EQ(pdf.pages.size(), 1);
    EXPECT_NEAR(pointsToMm(pdf.pages[0].width()), 230, kMmTolerance);
    EXPECT_NEAR(pointsToMm(pdf.pages[0].height()), 127, kMmTolerance);
    const PdfWord name = wordOn(pdf, QStringLiteral("王建国"), 0);
    // 3425 dots is 145 mm and 567 dots is 24 mm at 600 dpi: the receiver's name at its form
    // position, unshifted.
    EXPECT_NEAR(pointsToDots(name.xMin, kProofDpi), 3425, kDotTolerance);
    EXPECT_NEAR(pointsToDots(name.yMin, kProofDpi), 567, kDotTolerance);

    // The printer command left one job on the queue.
    EXPECT_EQ(scheduler.activeJobs(kQueue).size(), 1);
    const ToolRun mark = run(QStringLiteral(QZ_SQL_TOOL),
                             {QStringLiteral("SELECT STATUS, VERIFY_NAME, VERIFY_DATE FROM QZ_CLIENT_TABLE")});
    EXPECT_EQ(mark.lines().value(1), QStringLiteral("%1\t%2\t%3").arg(kPrinted, loginName(), today()));
}
