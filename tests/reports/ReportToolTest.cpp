// qingzhou-report run as an office's script runs it, on a new database with
// Chinese records and the main window's templates beside the database; the
// PDF files are read back with poppler.

#include "PdfWords.h"

#include "reports/ListReportTemplate.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qz;
using namespace qz::test;

namespace {

// Exit code and both output streams of one finished process, decoded as UTF-8.
struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// The title begins with a placeholder the tool fills from the company row, the footer carries page
// placeholders, and total is on, so the money column is summed.
ListReportTemplate listTemplate(const QString& title)
{
    ListReportTemplate report;
    report.titleText = QStringLiteral("[单位名称]") + title;
    report.footer = QStringLiteral("第[页码]页 共[总页数]页");
    report.columns = {{QStringLiteral("CLIENT_NAME"), QStringLiteral("收件人"), 40, ReportColumn::Align::Left, false},
                      {QStringLiteral("FAST_MONEY"), QStringLiteral("快递费用"), 25, ReportColumn::Align::Right, true}};
    report.total = true;
    return report;
}

class ReportTool : public testing::Test {
protected:
    void SetUp() override
    {
        // Creates alias T with its root folder before any other tool call; every later call passes
        // --alias T.
        const ToolRun setup = run(QStringLiteral(QZ_SETUP_TOOL), {QStringLiteral("--alias"), QStringLiteral("T"),
                                                                  QStringLiteral("--root"), path("root")});
        ASSERT_EQ(setup.exitCode, 0) << qPrintable(setup.err);
        // This company row supplies the name the title placeholder becomes.
        sql(QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, COMPANY_NAME) VALUES ('000001', '青舟商贸')"));
        const char* const records[] = {"('000000000001', '王建国', 12, '未打单')", "('000000000002', '李四', 8.5, '已打单')",
                                       "('000000000003', '赵六', 3, '未打单')"};
        for (const char* values : records)
            sql(QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_NAME, FAST_MONEY, STATUS) VALUES ")
                + QString::fromUtf8(values));
    }

    ToolRun run(const QString& program, const QStringList& args)
    {
        QProcess p;
        // QZ_CONFIG_DIR points every tool at this test's own config folder, so the alias made by
        // the setup tool is the one the others find.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QZ_CONFIG_DIR"), path("config"));
        // With both display variables removed the tool has no display to use, as under a script.
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(m_dir.path());
        p.start(program, args);
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }
    ToolRun reportTool(QStringList args)
    {
        // Prepended in reverse order so the arguments start with "--alias T".
        args.prepend(QStringLiteral("T"));
        args.prepend(QStringLiteral("--alias"));
        return run(QStringLiteral(QZ_REPORT_TOOL), args);
    }
    void sql(const QString& statement)
    {
        const ToolRun r = run(QStringLiteral(QZ_SQL_TOOL), {QStringLiteral("--alias"), QStringLiteral("T"), statement});
        ASSERT_EQ(r.exitCode, 0) << qPrintable(statement) << "\n" << qPrintable(r.err);
    }
    // A catalogue row of the main window and its file in the database folder.
    void addTemplate(const QString& id, const QString& name, const QByteArray& content)
    {
        sql(QStringLiteral("INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_INDEX, PRINT_NAME, PRINT_TYPE, PRINT_ID) "
                           "VALUES ('MainForm', '%1', 'M', '%2')")
                .arg(name, id));
        QFile file(templatePath(id));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // Templates live in root/data, the folder beside the database.
    QString templatePath(const QString& id) const { return QDir(path("root/data")).filePath(id); }
    QString path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }
    QStringList pdfWords(const QString& file) const
    {
        return readableWords(readPdfText(file).words);
    }

    QTemporaryDir m_dir;
};

TEST_F(ReportTool, PrintsTheListedRecordsThroughTheTemplateOfThatTitle)
{
    // The two titles differ only in case; "monthly" must pick the first, so the PDF title is the
    // company name plus 月报, not 别的.
    addTemplate(QStringLiteral("BX260307093000"), QStringLiteral("Monthly"), saveListReportTemplate(listTemplate(QStringLiteral("月报"))));
    addTemplate(QStringLiteral("BX260307093001"), QStringLiteral("MONTHLY"), saveListReportTemplate(listTemplate(QStringLiteral("别的"))));
    const ToolRun r = reportTool({QStringLiteral("--template"), QStringLiteral("monthly"), QStringLiteral("--pdf"),
                                  QStringLiteral("月报.pdf")});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_EQ(r.out, QStringLiteral("1\n"));
    const QStringList words = pdfWords(path("月报.pdf"));
    const QString all = words.join(QLatin1Char(' '));
    EXPECT_TRUE(words.contains(QStringLiteral("青舟商贸月报"))) << all.toStdString();
    EXPECT_LT(words.indexOf(QStringLiteral("王建国")), words.indexOf(QStringLiteral("李四")));
    EXPECT_LT(words.indexOf(QStringLiteral("李四")), words.indexOf(QStringLiteral("赵六")));
    // With total on, the money column sums 12 + 8.5 + 3 = 23.5.
    EXPECT_TRUE(words.contains(QStringLiteral("23.5"))) << all.toStdString();
    EXPECT_TRUE(words.contains(QStringLiteral("第1页"))) << all.toStdString();

    // The filter keeps the two 未打单 records, 12 + 3 = 15, and drops 李四.
    const ToolRun some = reportTool({QStringLiteral("--template"), QStringLiteral("Monthly"), QStringLiteral("--where"),
                                     QStringLiteral("STATUS = '未打单'"), QStringLiteral("--pdf"), QStringLiteral("未打单.pdf")});
    ASSERT_EQ(some.exitCode, 0) << qPrintable(some.err);
    const QStringList listed = pdfWords(path("未打单.pdf"));
    EXPECT_FALSE(listed.contains(QStringLiteral("李四")));
    EXPECT_TRUE(listed.contains(QStringLiteral("15"))) << listed.join(u' ').toStdString();
}

TEST_F(ReportTool, AFailureTellsTheWindowsMessageAndWritesNoFile)
{
    addTemplate(QStringLiteral("BX260307093000"), QStringLiteral("月报"), saveListReportTemplate(listTemplate(QStringLiteral("月报"))));
    addTemplate(QStringLiteral("BX260307093001"), QStringLiteral("坏的"), QByteArray("{\"format\": \"other\"}"));
    addTemplate(QStringLiteral("BX260307093002"), QStringLiteral("丢失"), QByteArray());
    // The catalogue row stays while its file is removed, giving a template that is listed but
    // absent.
    QFile::remove(templatePath(QStringLiteral("BX260307093002")));
    // An earlier report of that name stays as it was.
    QFile earlier(path("out.pdf"));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();

    struct Case {
        const char* title;
        QString message;
    };
    const Case cases[] = {
        {"周报", QStringLiteral("没有找到报表模版,不能打印报表")},
        {"坏的", QStringLiteral("报表模版文件格式错误")},
        {"丢失", QStringLiteral("报表模版文件:") + templatePath(QStringLiteral("BX260307093002"))
                     + QStringLiteral("\n没有找到报表模版文件")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const ToolRun r = reportTool({QStringLiteral("--template"), QString::fromUtf8(c.title), QStringLiteral("--pdf"),
                                      QStringLiteral("out.pdf")});
        // Each failure exits with 1, prints nothing on standard output and leaves the earlier
        // out.pdf's bytes unchanged.
        EXPECT_EQ(r.exitCode, 1);
        // The console tells a message on one line.
        EXPECT_TRUE(r.err.contains(QString(c.message).replace(u'\n', u' '))) << qPrintable(r.err);
        EXPECT_TRUE(r.out.isEmpty());
        QFile out(path("out.pdf"));
        ASSERT_TRUE(out.open(QIODevice::ReadOnly));
        EXPECT_EQ(out.readAll(), QByteArray("earlier"));
    }
    // Only files are listed, so the root and config folders don't count; no partial or temporary
    // output file may remain.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.pdf")});
    // A run without --template exits with 2, unlike the failures above.
    EXPECT_EQ(reportTool({QStringLiteral("--pdf"), QStringLiteral("x.pdf")}).exitCode, 2);
}

} // namespace
