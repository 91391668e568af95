// Damaged and oversized files: an open error naming the cause, nothing of the
// file kept, and memory that stays bounded while finding out.

#include "exchange/BiffReader.h"
#include "exchange/CompoundFile.h"
#include "exchange/WorkbookDamage.h"
#include "exchange/WorkbookReader.h"

#include "LegacyWorkbookFiles.h"
#include "WorkbookFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <functional>

using namespace qz;
using namespace qz::test;

namespace {

QString inlineCell(const QByteArray& reference, const QByteArray& text)
{
    return QString::fromUtf8("<c r=\"" + reference + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>");
}

// Row n holds 行n in column A. Row 1 becomes the names, so n rows give n − 1 data rows.
QByteArray rowsOfValues(int rows)
{
    QByteArray data;
    for (int row = 1; row <= rows; ++row) {
        const QByteArray number = QByteArray::number(row);
        data += "<row r=\"" + number + "\">" + inlineCell("A" + number, "行" + number).toUtf8() + "</row>";
    }
    return data;
}

QString package(const QString& path, const QByteArray& sheetData, const QByteArray& sharedItems = {})
{
    PackageParts parts;
    parts.sheetData = sheetData;
    parts.sharedItems = sharedItems;
    return writeZip(path, onePackage(parts));
}

// 200 × 5 copies of one text make a package large enough that halving it cuts into its middle.
QString smallXlsx(const QString& path)
{
    return writeXlsx(path, [](lxw_workbook*, lxw_worksheet* sheet) {
        for (int row = 0; row < 200; ++row)
            for (int column = 0; column < 5; ++column)
                worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column), "浙江省杭州市西湖区", nullptr);
    });
}

// The file is shortened in place to half its size.
QString truncated(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadWrite));
    EXPECT_TRUE(file.resize(file.size() / 2));
    return path;
}

QString written(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// A row record's length byte made 117 instead of 16, so every record after
// it is read out of step (a damage that once crashed a library reader).
QString misreadXls(const QString& path)
{
    writeXls(path, "book = xlwt.Workbook(encoding='utf-8')\n"
                   "sheet = book.add_sheet('a')\n"
                   "date = xlwt.easyxf(num_format_str='yyyy-mm-dd')\n"
                   "for r in range(50):\n"
                   "    sheet.write(r, 0, '名称%d' % r)\n"
                   "    sheet.write(r, 1, r * 1.5)\n"
                   "    sheet.write(r, 2, datetime.date(2024, 1, 1), date)\n"
                   "    sheet.write(r, 3, True)\n"
                   "book.save(PATH)\n");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadWrite));
    // Pins the file's layout, so that offset 4710 is still the row record's length byte described
    // above.
    EXPECT_EQ(file.size(), 9728);
    file.seek(4710);
    file.write("\x75", 1);
    return path;
}

// A legacy workbook of 300 shared texts over several sectors, put together
// record by record with `bookRecords` among the book's own and `cells` as its
// sheet, in a container whose sector table `damage` may change.
QString legacyXls(const QString& path, const QByteArray& bookRecords, const QByteArray& cells,
                  const std::function<void(std::vector<std::uint32_t>&)>& damage = {})
{
    LegacyBook book;
    book.bookRecords = bookRecords;
    book.sheets = {{0, cells}};
    return writeFile(path, compoundFile(legacyWorkbookStream(book), QStringLiteral("Workbook"), damage));
}

// The count is written twice before the texts. The first 8000 bytes stay in the table's record and
// the rest go into a second record. A text can be split across the two, so a reader must join it.
QByteArray sharedTexts(int count)
{
    QByteArray texts;
    for (int i = 0; i < count; ++i)
        texts += biffText(QStringLiteral("浙江省杭州市%1").arg(i));
    return biffRecord(0x00FC, le32(std::uint32_t(count)) + le32(std::uint32_t(count)) + texts.left(8000)) +
           (texts.size() > 8000 ? biffRecord(0x003C, texts.mid(8000)) : QByteArray());
}

// Row i, column 0, points at shared text i, so 300 cells give one name and 299 data rows.
QByteArray sharedCells(int count)
{
    QByteArray cells;
    for (int i = 0; i < count; ++i)
        cells += biffRecord(0x00FD, cellStart(i, 0) + le32(std::uint32_t(i)));
    return cells;
}

// 300 texts spread the stream over several sectors, which gives the damage entries 2 to 4 of the
// sector table something to break.
QString legacyXlsWithFat(const QString& path, const std::function<void(std::vector<std::uint32_t>&)>& damage)
{
    return legacyXls(path, sharedTexts(300), sharedCells(300), damage);
}

// name becomes the test's name, so each must be unique and a valid identifier. make builds the
// file inside the given folder.
struct Damage {
    const char* name;
    std::function<QString(const QString& folder)> make;
    QString cause;
};

class DamagedWorkbookTest : public ::testing::TestWithParam<Damage> {};

// Beyond the cause, the test checks that nothing read before the failure is kept (no rows, columns
// or held bytes). Resident memory must also grow by less than 100 MB, even for the 30 MB row
// below.
TEST_P(DamagedWorkbookTest, IsAnOpenErrorWithItsCause)
{
    QTemporaryDir dir;
    const QString path = GetParam().make(dir.path());
    const double before = residentMb();
    const Workbook book = openWorkbook(path);
    const double grown = residentMb() - before;
    EXPECT_FALSE(book.isOpen());
    EXPECT_EQ(book.error, GetParam().cause);
    EXPECT_EQ(book.sheet.rowCount(), 0);
    EXPECT_EQ(book.sheet.columnCount(), 0);
    EXPECT_EQ(book.sheet.heldBytes(), 0);
    EXPECT_LT(grown, 100.0);
}

const QString kDamaged = workbookCause::damaged();

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedWorkbookTest,
    ::testing::Values(
        Damage{"TruncatedXlsx", [](const QString& d) { return truncated(smallXlsx(d + "/半.xlsx")); }, kDamaged},
        Damage{"NotAZip", [](const QString& d) { return written(d + "/假.xlsx", QByteArray(5000, 'x')); }, kDamaged},
        Damage{"NoWorkbookPart",
               [](const QString& d) {
                   // A valid zip that holds no workbook part is reported as damaged, not as
                   // unreadable.
                   return writeZip(d + "/文档.docx", {{"word/document.xml", "<w:document/>"}});
               },
               kDamaged},
        Damage{"ZipBomb",
               [](const QString& d) {
                   // 30 MB of spaces compress to very little. The cause is tooLarge, decided by
                   // the expanded size.
                   return package(d + "/炸弹.xlsx", "<row r=\"1\">" + QByteArray(30 * 1024 * 1024, ' ') + "</row>");
               },
               workbookCause::tooLarge()},
        Damage{"BadXml",
               [](const QString& d) { return package(d + "/坏.xlsx", "<row r=\"1\"><c r=\"A1\"><v>1</v></row>"); },
               kDamaged},
        Damage{"SharedStringIndexOutOfRange",
               [](const QString& d) {
                   // Index 1 into a table holding only one text.
                   return package(d + "/串.xlsx", "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>1</v></c></row>",
                                  "<si><t>只有一个</t></si>");
               },
               kDamaged},
        Damage{"ColumnPastXfd",
               [](const QString& d) {
                   return package(d + "/列.xlsx", "<row r=\"1\">" + inlineCell("XFE1", "远").toUtf8() + "</row>");
               },
               kDamaged},
        Damage{"RowPast1048576",
               [](const QString& d) {
                   return package(d + "/行.xlsx", "<row r=\"1048577\">" + inlineCell("A1048577", "远").toUtf8() + "</row>");
               },
               kDamaged},
        Damage{"CellTextOver32767",
               [](const QString& d) {
                   // 32768 characters, one past the 32767 a cell may hold.
                   return package(d + "/长.xlsx", "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>",
                                  "<si><t>" + QByteArray(32768, 'a') + "</t></si>");
               },
               kDamaged},
        Damage{"UndecodableText",
               [](const QString& d) {
                   // Half a character: the bytes are written as they are.
                   return package(d + "/码.xlsx", "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>\xE6\xB5</t></is></c></row>");
               },
               kDamaged},
        Damage{"RowsOfValuesPast65536",
               [](const QString& d) { return package(d + "/多.xlsx", rowsOfValues(65537)); },
               workbookCause::tooManyRows()},
        Damage{"ValueFarBelowTheNames",
               [](const QString& d) {
                   // Only two rows exist, but the row number 900000 alone makes this tooManyRows.
                   return package(d + "/远.xlsx", "<row r=\"1\">" + inlineCell("A1", "名").toUtf8() +
                                                      "</row><row r=\"900000\">" + inlineCell("A900000", "值").toUtf8() +
                                                      "</row>");
               },
               workbookCause::tooManyRows()},
        Damage{"TruncatedXls",
               [](const QString& d) {
                   // 2000 rows make a file large enough that halving it cuts into the workbook
                   // stream.
                   return truncated(writeXls(d + "/半.xls",
                                             "book = xlwt.Workbook(encoding='utf-8')\n"
                                             "sheet = book.add_sheet('a')\n"
                                             "for r in range(2000):\n"
                                             "    sheet.write(r, 0, '浙江省杭州市%d' % r)\n"
                                             "book.save(PATH)\n"));
               },
               kDamaged},
        Damage{"XlsRecordLengthWrong", [](const QString& d) { return misreadXls(d + "/崩.xls"); }, kDamaged},
        Damage{"XlsSectorChainEndsEarly",
               [](const QString& d) {
                   // Marks the chain's end at entry 3, so the stream ends short of the length its
                   // records need.
                   return legacyXlsWithFat(d + "/链.xls", [](std::vector<std::uint32_t>& fat) { fat[3] = 0xFFFFFFFE; });
               },
               kDamaged},
        Damage{"XlsSectorChainLoops",
               [](const QString& d) {
                   // Entry 4 points back to sector 1, making a cycle the reader must stop on
                   // instead of looping.
                   return legacyXlsWithFat(d + "/环.xls", [](std::vector<std::uint32_t>& fat) { fat[4] = 1; });
               },
               kDamaged},
        Damage{"XlsSectorPastTheFile",
               [](const QString& d) {
                   // A sector number far past the file's end.
                   return legacyXlsWithFat(d + "/外.xls", [](std::vector<std::uint32_t>& fat) { fat[2] = 90000; });
               },
               kDamaged},
        Damage{"XlsSharedStringCountLies",
               [](const QString& d) {
                   // The table claims five texts but holds two.
                   const QByteArray table = biffRecord(0x00FC, le32(5) + le32(5) + biffText("a") + biffText("b"));
                   return legacyXls(d + "/数.xls", table, sharedCells(2));
               },
               kDamaged},
        Damage{"XlsTextContinuesPastTheTable",
               [](const QString& d) {
                   // The text's length says 50 characters, but only ten bytes follow and no
                   // further record continues it.
                   const QByteArray table = biffRecord(0x00FC, le32(1) + le32(1) + le16(50) + '\0' + "only ten..");
                   return legacyXls(d + "/续.xls", table, sharedCells(1));
               },
               kDamaged},
        Damage{"XlsSharedStringIndexOutOfRange",
               [](const QString& d) {
                   // Index 3 into a table of three texts, whose valid indexes are 0 to 2.
                   return legacyXls(d + "/串.xls", sharedTexts(3), biffRecord(0x00FD, cellStart(0, 0) + le32(3)));
               },
               kDamaged},
        Damage{"XlsRecordRunsPastTheStream",
               [](const QString& d) {
                   // A record header announcing 0xFFFF bytes after the last cell, with none
                   // following.
                   return legacyXls(d + "/长.xls", sharedTexts(3), sharedCells(3) + le16(0x0203) + le16(0xFFFF));
               },
               kDamaged},
        Damage{"XlsEncrypted",
               [](const QString& d) {
                   // Prepending this book-level record is enough to turn an otherwise sound book
                   // into the damaged cause.
                   const QByteArray password = biffRecord(0x002F, le16(1) + QByteArray(52, '\x5A'));
                   return legacyXls(d + "/密.xls", password + sharedTexts(3), sharedCells(3));
               },
               kDamaged},
        Damage{"XlsWithoutWorksheet",
               [](const QString& d) {
                   LegacyBook book;
                   // The only sheet has kind 2, unlike the kind 0 legacyXls uses, so there is no
                   // worksheet to read.
                   book.sheets = {{2, {}}};
                   return writeFile(d + "/图.xls", compoundFile(legacyWorkbookStream(book)));
               },
               kDamaged},
        Damage{"NotBiff", [](const QString& d) { return written(d + "/假.xls", QByteArray(4096, '\x01')); }, kDamaged},
        Damage{"CsvQuoteNeverClosed",
               [](const QString& d) { return written(d + "/引.csv", "名,号\n\"张三,1\n李四,2\n"); }, kDamaged},
        Damage{"CsvNeitherUtf8NorGb18030",
               [](const QString& d) { return written(d + "/码.csv", "名,号\n\x80\xFF,1\n"); }, kDamaged},
        Damage{"Missing", [](const QString& d) { return d + "/没有.xlsx"; }, workbookCause::unreadable()}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

// Each byte of a small legacy workbook changed in turn (to 0, to 0xFF, some
// of its bits flipped): every one of the files is read or refused as
// damaged; none crashes, hangs or fails another way.
TEST(WorkbookLimitsTest, EveryChangedByteOfALegacyBookIsReadOrRefused)
{
    QTemporaryDir dir;
    QFile file(misreadXls(dir.filePath(QStringLiteral("底.xls"))));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray original = file.readAll();
    // Restores the byte misreadXls changed, so every variant starts from a readable book.
    original[4710] = 16; // the record length misreadXls broke, mended
    int read = 0, refused = 0;
    for (qsizetype at = 0; at < original.size(); ++at) {
        // Each byte is set to 0, set to 0xFF, and XORed with 0x55, which flips every other bit.
        for (const char value : {char(0), char(0xFF), char(original[at] ^ 0x55)}) {
            QByteArray bytes = original;
            bytes[at] = value;
            try {
                // This drives the container and sheet reader directly. Any exception other than
                // WorkbookDamage escapes the catch and fails the test.
                const CompoundFile container(bytes);
                const QByteArray stream = container.stream(u"Workbook");
                // A stream that cannot be found is counted as damage, just like one that fails to
                // parse.
                if (stream.isNull())
                    throw WorkbookDamage(workbookCause::damaged());
                readBiffSheet(stream);
                ++read;
            } catch (const WorkbookDamage& damage) {
                EXPECT_EQ(damage.cause(), workbookCause::damaged());
                ++refused;
            }
        }
    }
    // Both counts must be non-zero, so the loop shows that changes are caught and that harmless
    // changes still read.
    EXPECT_GT(read, 0);
    EXPECT_GT(refused, 0);
}

// The hand-made legacy workbook the damage above starts from opens whole.
TEST(WorkbookLimitsTest, TheLegacyBookBeforeItsDamageOpens)
{
    QTemporaryDir dir;
    const Workbook book = openWorkbook(legacyXlsWithFat(dir.filePath(QStringLiteral("好.xls")), {}));
    ASSERT_TRUE(book.isOpen()) << book.error.toStdString();
    EXPECT_EQ(book.sheet.columnNames(), QStringList{"浙江省杭州市0"});
    // The first of the 300 texts is taken as the column name, leaving 299 rows.
    EXPECT_EQ(book.sheet.rowCount(), 299);
    EXPECT_EQ(book.sheet.text(298, 0), "浙江省杭州市299");
}

TEST(WorkbookLimitsTest, TheLegacyRowLimitItselfOpens)
{
    QTemporaryDir dir;
    // 65536 rows are accepted while 65537 are refused, so the limit is inclusive; after the header
    // row, 65535 data rows remain.
    const Workbook book = openWorkbook(package(dir.filePath(QStringLiteral("满.xlsx")), rowsOfValues(65536)));
    ASSERT_TRUE(book.isOpen()) << book.error.toStdString();
    EXPECT_EQ(book.sheet.rowCount(), 65535);
    EXPECT_EQ(book.sheet.text(65534, 0), "行65536");
}

} // namespace
