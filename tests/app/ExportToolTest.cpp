// qingzhou-export run as an office's script runs it, on a new database with
// Chinese records; the workbooks are read back with the import's reader.

#include "../exchange/ExportedWorkbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qz::test;

namespace {

// Outcome of one child process; exitCode stays -1 unless set from the process.
struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

class ExportTool : public testing::Test {
protected:
    // Runs the setup tool to create alias T under a root in the test's folder, then adds two
    // records through the sql tool, each in its own process. The second name keeps its inner
    // double blank, and the two different statuses serve the filtering test.
    void SetUp() override
    {
        const ToolRun setup = run(QStringLiteral(QZ_SETUP_TOOL), {QStringLiteral("--alias"), QStringLiteral("T"),
                                                                  QStringLiteral("--root"), path("root")});
        ASSERT_EQ(setup.exitCode, 0) << qPrintable(setup.err);
        const char* const records[] = {
            "('000000000001', '王建国', '北京市朝阳区建国路88号', '13800138000', '010010', '顺风快递', '未打单')",
            "('000000000002', '李  四', '浙江省杭州市西湖区文三路1号', '0571-88886666', '310000', '示例快递', '已打单')",
        };
        for (const char* values : records)
            sql(QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_NAME, CLIENT_ADD, "
                               "CLIENT_PHONE, CLIENT_POSTCODE, FAST_NAME, STATUS) VALUES ")
                + QString::fromUtf8(values));
    }

    // Runs a tool with a per-test config folder, where alias T is kept, and a per-test TMPDIR,
    // created beforehand. DISPLAY and WAYLAND_DISPLAY are removed so no desktop is reachable. The
    // working directory is the test folder, so a relative --out such as "记录.xlsx" lands at
    // path("记录.xlsx"). A run taking over 60 s records a failure, but whatever output exists is
    // still returned.
    ToolRun run(const QString& program, const QStringList& args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QZ_CONFIG_DIR"), path("config"));
        env.insert(QStringLiteral("TMPDIR"), path("tmp"));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        QDir().mkpath(path("tmp"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(m_dir.path());
        p.start(program, args);
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }
    // Puts "--alias T" in front of the caller's arguments. The "--alias NONE" case therefore
    // passes two aliases and expects the later one to be used.
    ToolRun exportTool(QStringList args)
    {
        args.prepend(QStringLiteral("T"));
        args.prepend(QStringLiteral("--alias"));
        return run(QStringLiteral(QZ_EXPORT_TOOL), args);
    }
    // An ASSERT here ends only this helper, not the calling SetUp or test; the failure is still
    // recorded.
    void sql(const QString& statement)
    {
        const ToolRun r = run(QStringLiteral(QZ_SQL_TOOL), {QStringLiteral("--alias"), QStringLiteral("T"), statement});
        ASSERT_EQ(r.exitCode, 0) << qPrintable(statement) << "\n" << qPrintable(r.err);
    }
    QString path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }

    // Row `row` of the workbook as {column title: text}.
    static QHash<QString, QString> rowByTitle(const ExportedWorkbook& book, int row)
    {
        QHash<QString, QString> cells;
        for (int c = 0; c < book.rows.value(0).size(); ++c)
            if (!book.rows[0][c].isEmpty())
                cells.insert(book.rows[0][c], book.rows.value(row).value(c));
        return cells;
    }

    QTemporaryDir m_dir;
};

TEST_F(ExportTool, WritesTheListedRecordsNumberedInTheMainWindowsColumns)
{
    const ToolRun r = exportTool({QStringLiteral("--out"), QStringLiteral("记录.xlsx")});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    // Standard output is the written file's path, a tab and the number of exported records.
    EXPECT_EQ(r.out, path("记录.xlsx") + QStringLiteral("\t2\n"));

    const ExportedWorkbook book = readExportedWorkbook(path("记录.xlsx"));
    ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
    EXPECT_EQ(book.sheetName, QStringLiteral("快递记录"));
    // One header row plus the two records.
    ASSERT_EQ(book.rows.size(), 3);
    // "序号", the status, the list's empty second entry, then the configured columns.
    EXPECT_EQ(book.rows[0].mid(0, 6), (QStringList{"序号", "打单状态", "", "订单编号", "订单日期", "收件人"}));
    EXPECT_TRUE(book.rows[0].contains(QStringLiteral("修改日期"))) << book.rows[0].join(u'|').toStdString();

    const QHash<QString, QString> first = rowByTitle(book, 1);
    EXPECT_EQ(first.value(QStringLiteral("序号")), QStringLiteral("1"));
    EXPECT_EQ(first.value(QStringLiteral("收件人")), QStringLiteral("王建国"));
    EXPECT_EQ(first.value(QStringLiteral("收件地址")), QStringLiteral("北京市朝阳区建国路88号"));
    EXPECT_EQ(first.value(QStringLiteral("收件电话")), QStringLiteral("13800138000"));
    EXPECT_EQ(first.value(QStringLiteral("收件邮编")), QStringLiteral("010010"));
    EXPECT_EQ(first.value(QStringLiteral("快递名称")), QStringLiteral("顺风快递"));
    EXPECT_EQ(first.value(QStringLiteral("打单状态")), QStringLiteral("未打单"));
    const QHash<QString, QString> second = rowByTitle(book, 2);
    EXPECT_EQ(second.value(QStringLiteral("序号")), QStringLiteral("2"));
    EXPECT_EQ(second.value(QStringLiteral("收件人")), QStringLiteral("李  四"));
    EXPECT_EQ(second.value(QStringLiteral("打单状态")), QStringLiteral("已打单"));
}

TEST_F(ExportTool, AConditionAndAReportNameChooseRecordsAndSheet)
{
    const ToolRun r = exportTool({QStringLiteral("--where"), QStringLiteral("STATUS = '已打单'"), QStringLiteral("--report"),
                                  QStringLiteral("已打单/记录"), QStringLiteral("--out"), path("printed.xlsx")});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_EQ(r.out, path("printed.xlsx") + QStringLiteral("\t1\n"));
    const ExportedWorkbook book = readExportedWorkbook(path("printed.xlsx"));
    // The "/" in the report name is replaced by "_" in the sheet name.
    EXPECT_EQ(book.sheetName, QStringLiteral("已打单_记录"));
    ASSERT_EQ(book.rows.size(), 2);
    EXPECT_EQ(rowByTitle(book, 1).value(QStringLiteral("收件人")), QStringLiteral("李  四"));
}

TEST_F(ExportTool, RefusalsAndWrongUseExitNonZeroAndWriteNothing)
{
    struct Case {
        QStringList args;
        int exitCode;
        const char* error;
    };
    const QString out = path("none.xlsx");
    // Each case gives arguments, the expected exit code and a text the error output must contain:
    // 1 for a refused export, including an unknown column echoed from the engine; 2 for wrong use,
    // such as both --out and --open or no arguments; 3 for an unknown alias.
    const Case cases[] = {
        {{QStringLiteral("--where"), QStringLiteral("CLIENT_NAME = '无人'"), QStringLiteral("--out"), out}, 1, "没有数据"},
        {{QStringLiteral("--report"), QStringLiteral(" "), QStringLiteral("--out"), out}, 1, "没有报表名称"},
        {{QStringLiteral("--out"), path("missing/folder/none.xlsx")}, 1, "Excel打开过程发生错误"},
        {{QStringLiteral("--where"), QStringLiteral("NO_SUCH_COLUMN = 1"), QStringLiteral("--out"), out}, 1, "NO_SUCH_COLUMN"},
        {{QStringLiteral("--out"), out, QStringLiteral("--open")}, 2, "usage: qingzhou-export"},
        {{}, 2, "usage: qingzhou-export"},
        {{QStringLiteral("--alias"), QStringLiteral("NONE"), QStringLiteral("--out"), out}, 3, "unknown alias NONE"},
    };
    for (const Case& c : cases) {
        const ToolRun r = exportTool(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << qPrintable(c.args.join(u' ')) << "\n" << qPrintable(r.err);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.error))) << qPrintable(r.err);
        // No case may print a result line on standard output.
        EXPECT_TRUE(r.out.isEmpty()) << qPrintable(r.out);
    }
    EXPECT_FALSE(QFileInfo::exists(out));
    // No files, hidden ones included, may be left in the temporary folder after any refused run.
    EXPECT_TRUE(QDir(path("tmp")).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// Without a desktop nothing takes the workbook: the person is told so, the
// file stays in the temporary folder and its path is printed.
TEST_F(ExportTool, OpenWithoutADesktopKeepsTheFileAndSaysSo)
{
    // Exits 1 with the message, yet keeps the single "快递记录*.xlsx" file in TMPDIR and prints its
    // path and the record count.
    const ToolRun r = exportTool({QStringLiteral("--open")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("必须安装Microsoft Excel才能将数据导出到Excel中"))) << qPrintable(r.err);
    const QStringList files = QDir(path("tmp")).entryList({QStringLiteral("快递记录*.xlsx")}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(r.out, QDir(path("tmp")).filePath(files[0]) + QStringLiteral("\t2\n"));
}

TEST_F(ExportTool, TheReadmeNamesItWithItsUsage)
{
    // QZ_README is a path fixed at build time.
    QFile readme(QStringLiteral(QZ_README));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral(
        "`qingzhou-export [--alias NAME] [--where CONDITION] [--report NAME] (--out FILE | --open)`")));
}

} // namespace
