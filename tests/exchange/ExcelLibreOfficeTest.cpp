// A spreadsheet program opens what the exporter writes with the same texts:
// LibreOffice Calc converts the workbook to CSV, which must hold exactly the
// texts the import's reader reads from it.

#include "../data/QZQueryTestSupport.h"
#include "ExportedWorkbook.h"

#include "exchange/QZExcelUnit.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace qz;
using namespace qz::test;

namespace {

// Comma separated lines with '"' quoting, as LibreOffice writes them.
QList<QStringList> parseCsv(const QString& text)
{
    // The parser keeps a quoted flag. Inside quotes, a doubled quote is one literal quote, and
    // commas, newlines and carriage returns stay in the cell.
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // Two quotes in a row inside a quoted cell yield one '"', and the second is skipped.
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                cell += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            row.append(cell);
            cell.clear();
        } else if (c == u'\n') {
            row.append(cell);
            rows.append(row);
            row.clear();
            cell.clear();
        } else if (c != u'\r') {
            cell += c;
        }
    }
    // A last line without a newline is still added. A trailing newline adds no empty row, because
    // cell and row are both empty then.
    if (!cell.isEmpty() || !row.isEmpty()) {
        row.append(cell);
        rows.append(row);
    }
    return rows;
}

class LibreOfficeRoundTrip : public QueryFixture {};

TEST_F(LibreOfficeRoundTrip, CalcShowsTheTextsTheReaderReads)
{
    // Looked up on PATH; without it the test is skipped, not failed.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP() << "soffice not found (Debian package libreoffice-calc-nogui): the round trip through "
                        "LibreOffice Calc is not tried";

    // The data covers a name with a comma and quotes (to exercise CSV quoting), digit strings with
    // leading zeros, a formula-like text and "TRUE".
    const char* const rows[][4] = {
        {"王建国", "13800138000", "010010", "北京市朝阳区建国路88号"},
        {"李四", "0571-88886666", "100010", "=1+2"},
        {"张三,\"引号\"", "123456789", "1234567.89", "TRUE"},
    };
    int id = 0;
    for (const auto& row : rows)
        t.db().execute(QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_NAME, CLIENT_PHONE, "
                                      "CLIENT_POSTCODE, CLIENT_ADD, STATUS) VALUES (:ID, :NAME, :PHONE, :POSTCODE, "
                                      ":ADDRESS, '未打单')"),
                       {{QStringLiteral("ID"), QStringLiteral("%1").arg(++id, 12, 10, QLatin1Char('0'))},
                        {QStringLiteral("NAME"), QString::fromUtf8(row[0])},
                        {QStringLiteral("PHONE"), QString::fromUtf8(row[1])},
                        {QStringLiteral("POSTCODE"), QString::fromUtf8(row[2])},
                        {QStringLiteral("ADDRESS"), QString::fromUtf8(row[3])}});
    auto records = clientQuery(QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE"));
    records->OpenQuery();

    QTemporaryDir dir;
    const QString workbook = dir.filePath(QStringLiteral("export.xlsx"));
    TQZExcel excel;
    excel.DataSet = records.get();
    excel.ReportName = QStringLiteral("快递记录");
    // Numbered, so each record row starts with its number. The title gives row 0 and the column
    // titles row 1, so the first record is row 2.
    excel.ID = true;
    excel.ExportToFile(workbook,
                       {{QStringLiteral("CLIENT_NAME"), QStringLiteral("收件人")},
                        {QStringLiteral("CLIENT_PHONE"), QStringLiteral("收件电话")},
                        {QStringLiteral("CLIENT_POSTCODE"), QStringLiteral("收件邮编")},
                        {QStringLiteral("CLIENT_ADD"), QStringLiteral("收件地址")}},
                       {{QStringLiteral("快递清单"), {}}}, {{QStringLiteral("合计"), QStringLiteral("3")}});

    // A profile of its own, so runs never share one.
    QProcess calc;
    // Calc runs headless and writes the CSV into dir with the workbook's base name, which is why
    // export.csv is read next.
    calc.start(soffice, {QStringLiteral("--headless"), QStringLiteral("--norestore"),
                         QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("lo")),
                         QStringLiteral("--convert-to"), QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"),
                         QStringLiteral("--outdir"), dir.path(), workbook});
    // The conversion gets up to 180000 ms, that is three minutes.
    ASSERT_TRUE(calc.waitForFinished(180000)) << "LibreOffice did not finish";
    QFile csv(dir.filePath(QStringLiteral("export.csv")));
    // If no CSV appeared, Calc's error output explains why.
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly)) << calc.readAllStandardError().toStdString();
    // The CSV is read as UTF-8.
    QList<QStringList> shown = parseCsv(QString::fromUtf8(csv.readAll()));

    const ExportedWorkbook read = readExportedWorkbook(workbook);
    ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    // Calc writes every row as wide as the widest; the reader's rows are as wide as the titles.
    for (QStringList& row : shown)
        while (row.size() > read.rows.value(0).size() && row.last().isEmpty())
            row.removeLast();
    // Calc shows exactly what the reader reads, row for row, from the title down to the footers.
    EXPECT_EQ(shown, read.rows);
    EXPECT_EQ(shown.value(2), (QStringList{"1", "王建国", "13800138000", "010010", "北京市朝阳区建国路88号"}));
    // The comma and quotes in the name survive, and the digit strings keep their leading zeros and
    // their point.
    EXPECT_EQ(shown.value(4), (QStringList{"3", "张三,\"引号\"", "123456789", "1234567.89", "TRUE"}));
}

} // namespace
