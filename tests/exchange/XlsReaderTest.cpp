// The first worksheet of legacy .xls workbooks written by python3-xlwt.

#include "exchange/WorkbookReader.h"

#include "LegacyWorkbookFiles.h"
#include "WorkbookFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qz;
using namespace qz::test;

namespace {

// SYSTEM_1904 is replaced with True or False before running. The empty name in column 2, the
// repeated 收货人, the styled empty row 2 and the unnamed column 10 each test a naming or row rule;
// the second sheet must not be read.
const QString kSheet = QStringLiteral(R"(
book = xlwt.Workbook(encoding='utf-8')
book.dates_1904 = SYSTEM_1904
sheet = book.add_sheet('客户')
book.add_sheet('第二').write(0, 0, '不读')
for column, name in enumerate(['收货人', '电话', '', '收货人', '金额', '日期', '时间', '自定义日期', '备注', '是否']):
    if name:
        sheet.write(0, column, name)
date = xlwt.easyxf(num_format_str='yyyy-mm-dd')
time = xlwt.easyxf(num_format_str='hh:mm:ss')
stamp = xlwt.easyxf(num_format_str='yyyy-mm-dd hh:mm:ss')
chinese = xlwt.easyxf(num_format_str='yyyy"年"m"月"d"日"')
sheet.write(1, 0, '张三')
sheet.write(1, 1, 13800138000)
sheet.write(1, 3, '0012345678901234567890')
sheet.write(1, 4, 0.1)
sheet.write(1, 5, datetime.date(2024, 3, 5), date)
sheet.write(1, 6, datetime.time(8, 30, 15), time)
sheet.write(1, 7, datetime.date(2024, 12, 31), chinese)
sheet.write(1, 8, '浙江杭州')
sheet.write(1, 9, True)
sheet.write(2, 0, '', xlwt.easyxf('pattern: pattern solid, fore_colour yellow'))
sheet.write(3, 4, -1234.5)
sheet.write(3, 5, datetime.datetime(2024, 3, 5, 18, 45), stamp)
sheet.write(3, 8, '末行')
sheet.write(3, 10, '多余')
book.save(PATH)
)");

// Includes every column, including the ones named after their position.
QStringList rowTexts(const SheetData& sheet, int row)
{
    QStringList texts;
    for (int column = 0; column < sheet.columnCount(); ++column)
        texts.append(sheet.text(row, column));
    return texts;
}

TEST(XlsReaderTest, ReadsTheFirstSheetInBothDateSystems)
{
    QTemporaryDir dir;
    for (const bool system1904 : {false, true}) {
        const QString path = dir.filePath(system1904 ? QStringLiteral("1904.xls") : QStringLiteral("客户.xls"));
        // The same script is run once in each date system; the expected texts do not change, so
        // dates must read the same in both.
        writeXls(path, QString(kSheet).replace(QStringLiteral("SYSTEM_1904"),
                                               system1904 ? QStringLiteral("True") : QStringLiteral("False")));
        const Workbook book = openWorkbook(path);
        ASSERT_TRUE(book.isOpen()) << book.error.toStdString();
        const SheetData& sheet = book.sheet;
        // The empty name in column 2 becomes F3, and the repeated 收货人 in column 3 becomes 收货人4.
        // Both take the 1-based column number; the unnamed column 10 becomes F11.
        EXPECT_EQ(sheet.columnNames(), (QStringList{"收货人", "电话", "F3", "收货人4", "金额", "日期", "时间",
                                                    "自定义日期", "备注", "是否", "F11"}));
        ASSERT_EQ(sheet.rowCount(), 3);
        // The long number reads back without an exponent, the leading zeros survive because that
        // value was written as text, and True reads as TRUE.
        EXPECT_EQ(rowTexts(sheet, 0), (QStringList{"张三", "13800138000", "", "0012345678901234567890", "0.1",
                                                   "2024-03-05", "08:30:15", "2024-12-31", "浙江杭州", "TRUE", ""}))
            << "1904: " << system1904;
        // The row holding only a styled empty string counts as having no values.
        EXPECT_FALSE(sheet.rowHasValues(1));
        EXPECT_EQ(rowTexts(sheet, 2),
                  (QStringList{"", "", "", "", "-1234.5", "2024-03-05 18:45:00", "", "", "末行", "", "多余"}));
        EXPECT_EQ(sheet.kind(0, 1), CellKind::Number);
        EXPECT_EQ(sheet.kind(0, 5), CellKind::Date);
        EXPECT_EQ(sheet.kind(0, 6), CellKind::Date);
        EXPECT_EQ(sheet.kind(0, 8), CellKind::Text);
        EXPECT_EQ(sheet.kind(0, 9), CellKind::Boolean);
    }
}

QByteArray rk(int value)
{
    // Packs an integer in RK form: the value goes in the upper 30 bits, bit 1 marks it as an
    // integer, and bit 0 stays clear so it is not divided by 100. For example, 7 gives 30.
    return le32(std::uint32_t(value) << 2 | 2u);
}

// Records python3-xlwt never writes: cached formula results (a text after a
// shared formula, a number, a boolean, an error), booleans and errors,
// texts outside the shared table, several numbers in one record, rows
// listed out of order, a chart inside the sheet and a chart sheet listed
// before it, shared texts split between records mid-way and switching
// between 8 and 16 bits there; the stream wherever the container puts it.
TEST(XlsReaderTest, ReadsTheRecordsOtherWritersUse)
{
    const QString split8 = QStringLiteral("abcdefghijklmnop");
    const QString splitWide = QStringLiteral("浙江省杭州市西湖区");
    LegacyBook book;
    book.formats = {{164, QStringLiteral("yyyy\"年\"m\"月\"d\"日\"")}};
    book.xfFormats = {0, 14, 164};
    // The table: "名称"; split8 whose last 10 letters follow in 16 bits in a
    // CONTINUE; splitWide whose last 5 characters follow in another.
    QByteArray wideTail;
    // The last 10 letters of split8 are written 16 bits each, although its first 6 are 8-bit.
    for (QChar c : split8.mid(6))
        wideTail += le16(c.unicode());
    QByteArray wideHead, wideRest;
    for (QChar c : splitWide.left(4))
        wideHead += le16(c.unicode());
    for (QChar c : splitWide.mid(4))
        wideRest += le16(c.unicode());
    // Each continuation record starts with its own flag byte, which is where a text switches
    // between 8 and 16 bits. The expected texts check that the two halves are joined back
    // together.
    book.bookRecords = biffRecord(0x00FC, le32(4) + le32(3) + biffText(QStringLiteral("名称")) + le16(int(split8.size())) +
                                                '\0' + split8.left(6).toLatin1()) +
                         biffRecord(0x003C, '\1' + wideTail + le16(int(splitWide.size())) + '\1' + wideHead) +
                         biffRecord(0x003C, '\1' + wideRest);
    QByteArray cells;
    cells += biffRecord(0x00FD, cellStart(0, 0) + le32(0));
    cells += biffRecord(0x0204, cellStart(0, 1) + biffText(QStringLiteral("数量")));
    cells += biffRecord(0x0204, cellStart(0, 2) + biffText(QStringLiteral("日期")));
    cells += biffRecord(0x0204, cellStart(0, 3) + biffText(QStringLiteral("结果")));
    cells += biffRecord(0x0204, cellStart(0, 4) + biffText(QStringLiteral("是否")));
    // Row 2 before row 1.
    cells += biffRecord(0x00FD, cellStart(2, 0) + le32(1));
    // Row 2 from column 1 to 2: 7 through XF 0, and 45356 through XF 1 (format 14), which must
    // read back as 2024-03-05.
    cells += biffRecord(0x00BD, le16(2) + le16(1) + le16(0) + rk(7) + le16(1) + rk(45356) + le16(2));
    cells += biffRecord(0x00FD, cellStart(2, 3) + le32(2));
    cells += biffRecord(0x0204, cellStart(1, 0) + biffText(QStringLiteral("甲")));
    cells += biffRecord(0x0203, cellStart(1, 1) + le64(0.1));
    // The third argument picks XF 2, the custom Chinese-date format 164, so 45657 must read as
    // 2024-12-31.
    cells += biffRecord(0x0203, cellStart(1, 2, 2) + le64(45657.0));
    // The cached result of this formula is the text in the record two below, after the
    // shared-formula record; row 0, column 3 must read 公式结果.
    cells += biffRecord(0x0006, cellStart(1, 3) + QByteArray("\0\0\0\0\0\0\xFF\xFF", 8) + QByteArray(6, '\0'));
    cells += biffRecord(0x04BC, QByteArray(10, '\0'));
    cells += biffRecord(0x0207, biffText(QStringLiteral("公式结果")));
    cells += biffRecord(0x0205, cellStart(1, 4) + QByteArray("\1\0", 2));
    // Text between this record and the one after next lies inside an embedded chart. It must not
    // reach the sheet, which is why the row count stays 3 even though row 5 is named there.
    cells += biffRecord(0x0809, le16(0x0600) + le16(0x0020) + QByteArray(12, '\0'));
    cells += biffRecord(0x0204, cellStart(5, 0) + biffText(QStringLiteral("图表内")));
    cells += biffRecord(0x000A, {});
    cells += biffRecord(0x00D6, cellStart(3, 0) + biffText(QStringLiteral("富文本")) + le16(1) + le32(0));
    // These cached results must read back as #DIV/0!, #N/A, 42.5 and FALSE, with Error and Number
    // as the kinds the test checks.
    cells += biffRecord(0x0006, cellStart(3, 1) + QByteArray("\2\0\7\0\0\0\xFF\xFF", 8) + QByteArray(6, '\0'));
    cells += biffRecord(0x0205, cellStart(3, 2) + QByteArray("\x2A\1", 2));
    cells += biffRecord(0x0006, cellStart(3, 3) + le64(42.5) + QByteArray(6, '\0'));
    cells += biffRecord(0x0006, cellStart(3, 4) + QByteArray("\1\0\0\0\0\0\xFF\xFF", 8) + QByteArray(6, '\0'));
    // The sheet listed first is the chart sheet; the names expected come from `cells`, so the
    // reader must pass over the first entry.
    book.sheets = {{2, biffRecord(0x0204, cellStart(0, 0) + biffText(QStringLiteral("图表")))}, {0, cells}};

    // The same stream in consecutive sectors, in scattered ones and among
    // the container's small streams.
    QTemporaryDir dir;
    for (const StreamLayout layout : {StreamLayout::Consecutive, StreamLayout::Reversed, StreamLayout::Small}) {
        SCOPED_TRACE(int(layout));
        // Each layout puts the same workbook stream in a different place inside the container, so
        // the reader has to follow the container's sector chains rather than assume where the
        // stream is.
        const QByteArray file = compoundFile(legacyWorkbookStream(book), QStringLiteral("Workbook"), {}, layout);
        const Workbook read = openWorkbook(writeFile(dir.filePath(QStringLiteral("手工.xls")), file));
        ASSERT_TRUE(read.isOpen()) << read.error.toStdString();
        const SheetData& sheet = read.sheet;
        EXPECT_EQ(sheet.columnNames(), (QStringList{"名称", "数量", "日期", "结果", "是否"}));
        ASSERT_EQ(sheet.rowCount(), 3);
        EXPECT_EQ(rowTexts(sheet, 0), (QStringList{"甲", "0.1", "2024-12-31", "公式结果", "TRUE"}));
        EXPECT_EQ(rowTexts(sheet, 1), (QStringList{split8, "7", "2024-03-05", splitWide, ""}));
        EXPECT_EQ(rowTexts(sheet, 2), (QStringList{"富文本", "#DIV/0!", "#N/A", "42.5", "FALSE"}));
        const QList<CellKind> kinds{sheet.kind(0, 3), sheet.kind(0, 4), sheet.kind(1, 2), sheet.kind(2, 1),
                                    sheet.kind(2, 3)};
        EXPECT_EQ(kinds,
                  (QList<CellKind>{CellKind::Text, CellKind::Boolean, CellKind::Date, CellKind::Error, CellKind::Number}));
    }
}

// Excel 5.0 and 95 workbooks: a stream named "Book", 8-bit text in the
// book's code page, the 1904 date system.
TEST(XlsReaderTest, ReadsExcel95WorkbooksInTheirCodePage)
{
    // Builds a text cell with a 16-bit length followed by raw code-page bytes and no flag byte.
    auto text8 = [](int row, int column, const QByteArray& gbk) {
        return biffRecord(0x0204, cellStart(row, column) + le16(int(gbk.size())) + gbk);
    };
    LegacyBook book;
    book.biff8 = false;
    book.codePage = 936;
    book.system1904 = true;
    book.formats = {{164, QStringLiteral("yyyy-mm-dd")}};
    book.xfFormats = {0, 164};
    // "收货人", "日期", "浙江杭州" in GBK
    book.sheets = {{0, text8(0, 0, "\xCA\xD5\xBB\xF5\xC8\xCB") + text8(0, 1, "\xC8\xD5\xC6\xDA") +
                           text8(1, 0, "\xD5\xE3\xBD\xAD\xBA\xBC\xD6\xDD") +
                           biffRecord(0x0203, cellStart(1, 1, 1) + le64(43894.0))}};
    QTemporaryDir dir;
    const QString path = writeFile(dir.filePath(QStringLiteral("95.xls")),
                                   compoundFile(legacyWorkbookStream(book), QStringLiteral("Book")));
    const Workbook read = openWorkbook(path);
    ASSERT_TRUE(read.isOpen()) << read.error.toStdString();
    EXPECT_EQ(read.sheet.columnNames(), (QStringList{"收货人", "日期"}));
    EXPECT_EQ(rowTexts(read.sheet, 0), (QStringList{"浙江杭州", "2024-03-05"}));
}

} // namespace
