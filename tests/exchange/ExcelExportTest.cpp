// The exporter writes a workbook that the import's reader reads back: the
// sheet's layout, the cell rule on real cells, its refusals and failures, the
// file's name and place, and the hand-over to the desktop.

#include "../data/QZQueryTestSupport.h"
#include "ExportedWorkbook.h"

#include "common/AppErrors.h"
#include "common/RunWideValues.h"
#include "exchange/DocumentOpener.h"
#include "exchange/ExcelCellRule.h"
#include "exchange/ExportNames.h"
#include "exchange/QZExcelUnit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace qz;
using namespace qz::test;

namespace {

// Each case pairs a text with the kind excelCellFor must pick. Without a point, 9 digits already
// give Text, while 6 give Number. With a point, 10 characters still give Number and 11 give Text.
// Leading zeros, trailing zeros, a sign other than a leading minus, an exponent or a bare point
// all keep the text as a String.
TEST(ExcelCellRule, TextsKeepWhatTheyShow)
{
    struct Case {
        const char* text;
        ExcelCellKind kind;
    };
    const Case cases[] = {
        {"13800138000", ExcelCellKind::Text},  // 11 digits: a telephone
        {"123456789", ExcelCellKind::Text},    // 9 digits without a point
        {"1234567890", ExcelCellKind::Text},   // 10 digits without a point
        {"1234567.89", ExcelCellKind::Number}, // 10 characters with a point
        {"12345678.9", ExcelCellKind::Number},
        {"123456.7890", ExcelCellKind::Text},  // 11 characters, point or not
        {"100010", ExcelCellKind::Number},
        {"-42", ExcelCellKind::Number},
        {"0", ExcelCellKind::Number},
        {"0.5", ExcelCellKind::Number},
        {"  12  ", ExcelCellKind::Number},     // decided on the trimmed text
        {"010010", ExcelCellKind::String},     // a leading zero would be lost
        {"0571", ExcelCellKind::String},
        {"10.50", ExcelCellKind::String},      // the trailing zero would be lost
        {"-0", ExcelCellKind::String},
        {"-0.5", ExcelCellKind::Number},
        {"00.5", ExcelCellKind::String},
        {"7.0", ExcelCellKind::String},
        {"-", ExcelCellKind::String},
        {"+5", ExcelCellKind::String},
        {"1e5", ExcelCellKind::String},
        {"1.", ExcelCellKind::String},
        {".5", ExcelCellKind::String},
        {"=1+2", ExcelCellKind::String},       // never a formula
        {"TRUE", ExcelCellKind::String},       // never a boolean
        {"2024-03-05", ExcelCellKind::Text},   // 10 characters without a point: never a date
        {"3/5", ExcelCellKind::String},
        {"张三", ExcelCellKind::String},
        {"浙江省杭州市西湖区文三路", ExcelCellKind::Text},
        {"", ExcelCellKind::Empty},
        {"   ", ExcelCellKind::Empty},
    };
    // Kinds are compared as ints so that a mismatch prints, and the streamed text names the
    // failing case.
    for (const Case& c : cases) {
        const ExcelCell cell = excelCellFor(QString::fromUtf8(c.text));
        EXPECT_EQ(int(cell.kind), int(c.kind)) << c.text;
        // A Text or String cell carries the input unchanged, untrimmed, so "010010" keeps its
        // leading zero and "10.50" its trailing one.
        if (cell.kind == ExcelCellKind::Text || cell.kind == ExcelCellKind::String)
            EXPECT_EQ(cell.text, QString::fromUtf8(c.text));
    }
    // A Number cell carries the parsed value, and exact equality holds because both sides parse
    // the same literal.
    EXPECT_EQ(excelCellFor(QStringLiteral("1234567.89")).number, 1234567.89);
    EXPECT_EQ(excelCellFor(QStringLiteral("-42")).number, -42);
}

TEST(ExportNames, SheetNamesAreValidAndFileNamesSafe)
{
    // 40 characters, so the cut to 31 shows.
    const QString longName = QString(40, QChar(u'长'));
    EXPECT_EQ(exportSheetName(QStringLiteral("快递记录")), QStringLiteral("快递记录"));
    EXPECT_EQ(exportSheetName(QStringLiteral("a:b\\c/d?e*f[g]h")), QStringLiteral("a_b_c_d_e_f_g_h"));
    EXPECT_EQ(exportSheetName(longName), QString(31, QChar(u'长')));
    EXPECT_EQ(exportSheetName(QStringLiteral("'引号'")), QStringLiteral("_引号_"));

    // A fixed moment makes the names comparable: year, month, day, hour, minute and second follow
    // each other as 14 digits.
    const QDateTime stamp(QDate(2024, 3, 5), QTime(10, 20, 30));
    EXPECT_EQ(exportFileName(QStringLiteral("快递记录"), stamp), QStringLiteral("快递记录20240305102030.xlsx"));
    // The third argument adds "-2" before the extension, as used when the plain name is taken.
    EXPECT_EQ(exportFileName(QStringLiteral("快递记录"), stamp, 2), QStringLiteral("快递记录20240305102030-2.xlsx"));
    // The two leading dots leave no trace. Each '/' and each of : * ? " < > | becomes '_', which
    // gives six underscores for the six characters after "c".
    EXPECT_EQ(exportFileName(QStringLiteral("../a/b:c*?\"<>|"), stamp),
              QStringLiteral("_a_b_c______20240305102030.xlsx"));
    // A name with nothing usable left falls back to "export".
    EXPECT_EQ(exportFileName(QStringLiteral(". . ."), stamp), QStringLiteral("export20240305102030.xlsx"));
}

// The fixture points the run-wide temporary directory at a fresh folder and swaps the desktop
// opener for one that records each path and returns openerAnswer. It also builds an unopened query
// over the client table.
class ExcelExport : public QueryFixture {
protected:
    ExcelExport()
    {
        // Saved so the destructor can put it back for later tests.
        m_savedTemp = runWide().TempDirectory;
        runWide().TempDirectory = m_temp.path();
        // The lambda captures this fixture, so it must be removed before the fixture is gone.
        setDocumentOpener([this](const QString& path) {
            opened.append(path);
            return openerAnswer;
        });
        // Left closed here; exporter() opens it on first use.
        records = clientQuery(QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE"));
    }
    ~ExcelExport() override
    {
        // The opener is reset first, so no lambda holding this fixture stays installed.
        setDocumentOpener({});
        runWide().TempDirectory = m_savedTemp;
    }

    // Each record gets the status '未打单'; the postcode binds as an empty string when left out.
    void addRecord(const QString& id, const QString& name, const QString& phone, const QString& postcode = {})
    {
        t.db().execute(QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_NAME, CLIENT_PHONE, "
                                      "CLIENT_POSTCODE, STATUS) VALUES (:ID, :NAME, :PHONE, :POSTCODE, '未打单')"),
                       {{QStringLiteral("ID"), id},
                        {QStringLiteral("NAME"), name},
                        {QStringLiteral("PHONE"), phone},
                        {QStringLiteral("POSTCODE"), postcode}});
    }

    // The one shared TQZExcel is returned, with data set, report name and numbering set afresh on
    // every call. This undoes whatever a previous call or a refusal case changed, and a closed
    // query is reopened.
    TQZExcel& exporter(const QString& reportName = QStringLiteral("快递记录"), bool numbered = false)
    {
        if (!records->isOpen())
            records->OpenQuery();
        excel.DataSet = records.get();
        excel.ReportName = reportName;
        // ID switches on the leading 序号 column numbered from 1, as the numbered tests expect.
        excel.ID = numbered;
        return excel;
    }

    // Every file the temporary folder holds, hidden ones included.
    QStringList filesInTemp() const { return QDir(m_temp.path()).entryList(QDir::Files | QDir::Hidden); }

    // Converts UTF-8 literals into the field and caption pair an export takes. An empty field
    // gives a column with no data.
    static ExportColumn column(const char* field, const char* caption)
    {
        return {QString::fromUtf8(field), QString::fromUtf8(caption)};
    }

    std::unique_ptr<TQZQuery> records;
    TQZExcel excel;
    QStringList opened;
    // What the fake opener reports. Setting it false makes the export tell the person that nothing
    // took the file.
    bool openerAnswer = true;

private:
    QTemporaryDir m_temp;
    QString m_savedTemp;
};

TEST_F(ExcelExport, CellsReadBackAsTheirTextsWithDigitStringsIntact)
{
    const char* const phones[] = {"13800138000", "100010", "010010", "123456789", "1234567.89", "=1+2", "TRUE"};
    // The id is incremented before formatting, so the first record is "000000000001": 12 digits,
    // zero padded.
    int id = 0;
    for (const char* phone : phones)
        addRecord(QStringLiteral("%1").arg(++id, 12, 10, QLatin1Char('0')), QStringLiteral("收件人"), QString::fromUtf8(phone));

    // One column only. The reader returns its caption as row 0 and each phone as one data row.
    const ExcelExportResult result = exporter().Export({column("CLIENT_PHONE", "收件电话")});
    const ExportedWorkbook book = readExportedWorkbook(result.path);
    ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();

    struct Expected {
        const char* text;
        CellKind kind;
    };
    // As read back, both Text and String cells of the rule come out as Text. Only "100010" and
    // "1234567.89" are numbers.
    const Expected expected[] = {{"13800138000", CellKind::Text}, {"100010", CellKind::Number},
                                 {"010010", CellKind::Text},      {"123456789", CellKind::Text},
                                 {"1234567.89", CellKind::Number}, {"=1+2", CellKind::Text},
                                 {"TRUE", CellKind::Text}};
    // One caption row plus seven data rows.
    ASSERT_EQ(book.rows.size(), 1 + int(std::size(expected)));
    EXPECT_EQ(book.rows[0], QStringList{QStringLiteral("收件电话")});
    for (int i = 0; i < int(std::size(expected)); ++i) {
        EXPECT_EQ(book.rows[i + 1].value(0), QString::fromUtf8(expected[i].text)) << expected[i].text;
        EXPECT_EQ(int(book.kinds[i + 1].value(0)), int(expected[i].kind)) << expected[i].text;
    }
    // result.rows counts data rows only, without the caption row.
    EXPECT_EQ(result.rows, 7);
}

TEST_F(ExcelExport, NumberedRecordsStartBelowTheColumnTitles)
{
    addRecord(QStringLiteral("000000000001"), QStringLiteral("张三"), QStringLiteral("0571-88886666"), QStringLiteral("310000"));
    // The name is stored with spaces around it but expected back as "李四".
    addRecord(QStringLiteral("000000000002"), QStringLiteral("  李四  "), QStringLiteral("13800138000"), QStringLiteral("010010"));
    addRecord(QStringLiteral("000000000003"), QStringLiteral("王五"), {}, QStringLiteral("100010"));

    // The second column has no field: its place stays empty in every row.
    const ExportColumnList columns = {column("CLIENT_NAME", "收件人"), column("", "不导出"),
                                      column("CLIENT_POSTCODE", "收件邮编"), column("CLIENT_PHONE", "收件电话")};
    // Numbered export, so a 序号 column comes first and the other columns shift one place right.
    const ExportedWorkbook book = readExportedWorkbook(exporter(QStringLiteral("快递记录"), true).Export(columns).path);
    ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();

    const QList<QStringList> expected = {
        {"序号", "收件人", "", "收件邮编", "收件电话"},
        {"1", "张三", "", "310000", "0571-88886666"},
        {"2", "李四", "", "010010", "13800138000"},
        {"3", "王五", "", "100010", ""},
    };
    EXPECT_EQ(book.rows, expected);
    // The numbering cells are written as numbers, not texts.
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(int(book.kinds[r][0]), int(CellKind::Number)) << r;
    // The sheet takes the report name when it needs no cleaning.
    EXPECT_EQ(book.sheetName, QStringLiteral("快递记录"));
}

TEST_F(ExcelExport, TitleAndFooterLinesWithAndWithoutValues)
{
    addRecord(QStringLiteral("000000000001"), QStringLiteral("张三"), QStringLiteral("123"));
    addRecord(QStringLiteral("000000000002"), QStringLiteral("李四"), QStringLiteral("456"));

    // A valued title line followed by one without: the column titles go below
    // the valued line's text, not over it.
    const ExportLineList titles = {{QStringLiteral("制表日期"), QStringLiteral("2024-03-05")},
                                   {QStringLiteral("快递清单"), {}}};
    // Footers follow the same layout as titles: a valued line puts its value in the first footer
    // row and its text in the row below.
    const ExportLineList footers = {{QStringLiteral("合计"), QStringLiteral("579")},
                                    {QStringLiteral("制表人:张三"), {}}};
    const ExportColumnList columns = {column("CLIENT_NAME", "收件人"), column("CLIENT_PHONE", "收件电话"),
                                      column("CLIENT_RECORD_ID", "记录编号")};
    const ExportedWorkbook book = readExportedWorkbook(exporter().Export(columns, titles, footers).path);
    ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();

    // Traced: the title "2024-03-05" stands above "制表日期" in column 1, and "快递清单" has no value and
    // sits in column 2. Two title rows come before the column titles. The footers start in column
    // 2: "579" above "合计", and "制表人:张三" in column 3.
    const QList<QStringList> expected = {
        {"2024-03-05", "快递清单", ""},
        {"制表日期", "", ""},
        {"收件人", "收件电话", "记录编号"},
        {"张三", "123", "000000000001"},
        {"李四", "456", "000000000002"},
        {"", "579", "制表人:张三"},
        {"", "合计", ""},
    };
    EXPECT_EQ(book.rows, expected);

    // Without valued lines the column titles follow the single title row.
    const ExportedWorkbook plain = readExportedWorkbook(
        exporter().Export({column("CLIENT_NAME", "收件人")}, {{QStringLiteral("快递清单"), {}}}).path);
    // One unvalued title gives one row, then the column titles, then the two records.
    const QList<QStringList> plainRows = {{"快递清单"}, {"收件人"}, {"张三"}, {"李四"}};
    EXPECT_EQ(plain.rows, plainRows);
}

// Each case first restores a good exporter, then breaks one thing. Export must throw SilentAbort
// after showing exactly that case's one message.
TEST_F(ExcelExport, RefusalsShowTheirMessageAndWriteNothing)
{
    struct Case {
        const char* what;
        std::function<void()> arrange;
        const char* message;
        const char* field = "CLIENT_NAME";
    };
    // One record, so the full list has a row and only the emptied list reaches "没有数据".
    addRecord(QStringLiteral("000000000001"), QStringLiteral("张三"), {});
    // Matches nothing, so it opens with no rows.
    auto emptyList = clientQuery(QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE WHERE CLIENT_NAME = '无人'"));
    const Case cases[] = {
        {"no data set", [&] { excel.DataSet = nullptr; }, "没有数据源"},
        {"closed data set", [&] { records->CloseQuery(); }, "没有数据源"},
        {"blank name", [&] { excel.ReportName = QStringLiteral("  "); }, "没有报表名称"},
        {"no rows", [&] { emptyList->OpenQuery(); excel.DataSet = emptyList.get(); }, "没有数据"},
        // The missing data set is told before the blank name.
        {"closed and blank", [&] { excel.DataSet = nullptr; excel.ReportName.clear(); }, "没有数据源"},
        // A column the data set does not have cannot be filled.
        {"unknown column", [] {}, "Excel打开过程发生错误", "NO_SUCH_FIELD"},
    };
    for (const Case& c : cases) {
        // Cleared per case so texts() holds only this case's message.
        port.clear();
        // Reopens a query closed by the previous case and puts DataSet and ReportName back.
        exporter();
        c.arrange();
        EXPECT_THROW(excel.Export({column(c.field, "收件人")}), SilentAbort) << c.what;
        EXPECT_EQ(port.texts(), QStringList{QString::fromUtf8(c.message)}) << c.what;
    }
    // None of the six refusals, not even the unknown column that fails while writing, leaves a
    // file or a hidden part behind.
    EXPECT_TRUE(filesInTemp().isEmpty()) << filesInTemp().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ExcelExport, ANewFileForEveryExportIsHandedToTheDesktopOnce)
{
    addRecord(QStringLiteral("000000000001"), QStringLiteral("张三"), {});
    const ExportColumnList columns = {column("CLIENT_NAME", "收件人")};

    // The '/' in the report name is cleaned to '_' in both the file name and the sheet name.
    const ExcelExportResult first = exporter(QStringLiteral("快递/记录")).Export(columns);
    EXPECT_EQ(opened, QStringList{first.path});
    EXPECT_TRUE(first.opened);
    // The expected stamp is the moment the fixture's clock gives, so every export in this test
    // shares it.
    EXPECT_EQ(QFileInfo(first.path).fileName(), QStringLiteral("快递_记录20240305102030.xlsx"));
    EXPECT_EQ(readExportedWorkbook(first.path).sheetName, QStringLiteral("快递_记录"));

    // The same second: the first file is kept, the second gets its own name.
    const ExcelExportResult second = exporter(QStringLiteral("快递/记录")).Export(columns);
    // The numbered name avoids the first file, which the second export must not overwrite.
    EXPECT_EQ(QFileInfo(second.path).fileName(), QStringLiteral("快递_记录20240305102030-2.xlsx"));
    EXPECT_EQ(opened, (QStringList{first.path, second.path}));
    // Both files exist side by side.
    EXPECT_EQ(filesInTemp().size(), 2) << filesInTemp().join(QLatin1Char(' ')).toStdString();
    // While the opener accepts, nothing is shown.
    EXPECT_TRUE(port.texts().isEmpty());

    // Nothing takes the file: the person is told, the file stays.
    openerAnswer = false;
    const ExcelExportResult third = exporter(QStringLiteral("快递/记录")).Export(columns);
    EXPECT_FALSE(third.opened);
    EXPECT_TRUE(QFileInfo::exists(third.path));
    // The message is compared exactly, trailing space included.
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("必须安装Microsoft Excel才能将数据导出到Excel中 ")});
}

TEST_F(ExcelExport, AFolderThatCannotBeWrittenLeavesNoFile)
{
    addRecord(QStringLiteral("000000000001"), QStringLiteral("张三"), {});
    const ExportColumnList columns = {column("CLIENT_NAME", "收件人")};

    // A folder below a plain file cannot be written by anybody.
    QFile plainFile(QDir(runWide().TempDirectory).filePath(QStringLiteral("plain")));
    // Creates an empty plain file.
    ASSERT_TRUE(plainFile.open(QIODevice::WriteOnly));
    plainFile.close();
    // A path below a plain file, which no folder can be created under.
    runWide().TempDirectory = plainFile.fileName() + QStringLiteral("/below");
    EXPECT_THROW(exporter().Export(columns), SilentAbort);
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("Excel打开过程发生错误")});
    EXPECT_TRUE(opened.isEmpty());

    // A target that is a folder: the finished part is not left beside it.
    port.clear();
    // The target path sits in the fixture's temporary folder, next to "plain".
    const QString folder = QDir(QFileInfo(plainFile).absolutePath()).filePath(QStringLiteral("taken.xlsx"));
    // The target path holds a non-empty folder, so the finished workbook cannot be moved onto it.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/inside")));
    EXPECT_THROW(exporter().ExportToFile(folder, columns), SilentAbort);
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("Excel打开过程发生错误")});
    // entryList lists files only, so the folder does not appear. With hidden files included, any
    // leftover part would show beside "plain".
    EXPECT_EQ(filesInTemp(), QStringList{QStringLiteral("plain")});
}

TEST_F(ExcelExport, ExportToFileReplacesTheFileAndOpensNothing)
{
    addRecord(QStringLiteral("000000000001"), QStringLiteral("张三"), {});
    // An existing file that is not a workbook sits at the target path.
    const QString path = QDir(runWide().TempDirectory).filePath(QStringLiteral("清单.xlsx"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("not a workbook");
    old.close();

    // ExportToFile writes to the given path as it stands: no stamp, no numbered name, and no
    // hand-over to the desktop.
    const ExcelExportResult result = exporter().ExportToFile(path, {column("CLIENT_NAME", "收件人")});
    EXPECT_EQ(result.path, path);
    EXPECT_FALSE(result.opened);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(readExportedWorkbook(path).rows, (QList<QStringList>{{"收件人"}, {"张三"}}));
    // Only the target is left; the old content was replaced, not kept beside it.
    EXPECT_EQ(filesInTemp(), QStringList{QStringLiteral("清单.xlsx")});
}

TEST_F(ExcelExport, EveryRowIsWrittenAndTheCurrentRecordStays)
{
    // More rows than the list reads at first, so the export gathers the rest.
    t.db().execute(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1500) "
        "INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_NAME, STATUS) "
        "SELECT printf('%012d', i), '收件人' || i, '未打单' FROM n"));
    // Also opens the query, so its current record can be moved before the export.
    exporter(QStringLiteral("快递记录"), true);
    // Record 5 is made current to check that the export walks the rows and then returns to it.
    ASSERT_TRUE(records->moveTo(5));
    // The id is remembered so the check goes beyond the record number.
    const QString current = records->fieldText(QStringLiteral("CLIENT_RECORD_ID"));

    const ExcelExportResult result = excel.Export({column("CLIENT_RECORD_ID", "记录编号"), column("CLIENT_NAME", "收件人")});
    EXPECT_EQ(result.rows, 1500);
    // After walking all 1500 rows the query is back on the same record with the same data.
    EXPECT_EQ(records->recNo(), 5);
    EXPECT_EQ(records->fieldText(QStringLiteral("CLIENT_RECORD_ID")), current);

    const ExportedWorkbook book = readExportedWorkbook(result.path);
    // One caption row plus 1500 data rows.
    ASSERT_EQ(book.rows.size(), 1501);
    // The last row carries its number, the 12-digit id printf gave it, and its name.
    EXPECT_EQ(book.rows[1500], (QStringList{"1500", "000000001500", "收件人1500"}));
}

} // namespace
