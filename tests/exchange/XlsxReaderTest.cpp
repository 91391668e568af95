// The first worksheet of .xlsx workbooks: written by a spreadsheet library,
// and put together part by part for layouts a library does not write.

#include "exchange/WorkbookReader.h"

#include "WorkbookFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <xlsxwriter.h>

using namespace qz;
using namespace qz::test;

namespace {

// Each test gets its own temporary directory, which QTemporaryDir removes when the fixture is
// destroyed, so every workbook a test writes disappears with it.
class XlsxReaderTest : public ::testing::Test {
protected:
    // Joins a name onto the test's temporary directory; the path is only usable while the fixture
    // is alive.
    QString file(const QString& name) const { return m_dir.filePath(name); }

    // Whatever writeZip returns for the packed parts is handed straight to openWorkbook, so a test
    // can build a package part by part and read it in one call.
    static Workbook openParts(const QString& path, const Parts& parts)
    {
        return openWorkbook(writeZip(path, parts));
    }

    QTemporaryDir m_dir;
};

// Collects one row's text for every column from 0 to columnCount, empty cells included, so a whole
// row compares as one list; with 11 columns the list always has 11 entries.
QStringList rowTexts(const SheetData& sheet, int row)
{
    QStringList texts;
    for (int column = 0; column < sheet.columnCount(); ++column)
        texts.append(sheet.text(row, column));
    return texts;
}

// Time fields default to zero, so a plain date is written as at(2024, 3, 5).
lxw_datetime at(int year, int month, int day, int hour = 0, int minute = 0, double second = 0)
{
    return lxw_datetime{year, month, day, hour, minute, second};
}

// The header row has a gap at column 2, repeats a name at column 3, and has no header over column
// 10. The expected names show how each is filled: the gap becomes "F3", the repeat becomes "收货人4"
// (the name plus the 1-based column), and the extra column becomes "F11".
TEST_F(XlsxReaderTest, ReadsEveryKindOfCellAsItsText)
{
    const QString path = writeXlsx(file(QStringLiteral("客户.xlsx")), [](lxw_workbook* book, lxw_worksheet* sheet) {
        // The empty entry is skipped by the check below, so column 2 has no header cell at all
        // rather than an empty string.
        const char* headers[] = {"收货人", "电话", "", "收货人", "金额", "日期", "时间", "自定义日期", "备注", "是否"};
        for (int column = 0; column < 10; ++column)
            if (*headers[column])
                worksheet_write_string(sheet, 0, lxw_col_t(column), headers[column], nullptr);
        lxw_format* date = workbook_add_format(book);
        format_set_num_format(date, "yyyy-mm-dd");
        lxw_format* time = workbook_add_format(book);
        format_set_num_format(time, "hh:mm:ss");
        lxw_format* dateTime = workbook_add_format(book);
        format_set_num_format(dateTime, "yyyy/m/d h:mm");
        // The quoted Chinese literals in this format must not stop the cell from being read as a
        // date; column 7 is expected as Date with the text "2024-12-31".
        lxw_format* chinese = workbook_add_format(book);
        format_set_num_format(chinese, "yyyy\"年\"m\"月\"d\"日\"");
        lxw_format* bold = workbook_add_format(book);
        format_set_bold(bold);
        lxw_format* shaded = workbook_add_format(book);
        format_set_bg_color(shaded, LXW_COLOR_YELLOW);

        worksheet_write_string(sheet, 1, 0, "张三", nullptr);
        // The expected text "13800138000" shows that a large whole number comes back without an
        // exponent or decimals.
        worksheet_write_number(sheet, 1, 1, 13800138000.0, nullptr);
        // Written as a string, this keeps its leading zeros and all 22 digits; as a number it
        // could not.
        worksheet_write_string(sheet, 1, 3, "0012345678901234567890", nullptr);
        worksheet_write_number(sheet, 1, 4, 0.1, nullptr);
        lxw_datetime day = at(2024, 3, 5);
        worksheet_write_datetime(sheet, 1, 5, &day, date);
        lxw_datetime clock = at(1899, 12, 31, 8, 30, 15);
        clock.year = 0, clock.month = 0, clock.day = 0; // a time alone
        // Read back under "hh:mm:ss" as "08:30:15", with no date part in the text.
        worksheet_write_datetime(sheet, 1, 6, &clock, time);
        lxw_datetime lastDay = at(2024, 12, 31);
        worksheet_write_datetime(sheet, 1, 7, &lastDay, chinese);
        // The runs array ends with nullptr. The reader joins the runs and drops their formatting,
        // giving "浙江杭州".
        lxw_rich_string_tuple first{bold, const_cast<char*>("浙江")};
        lxw_rich_string_tuple second{nullptr, const_cast<char*>("杭州")};
        lxw_rich_string_tuple* runs[] = {&first, &second, nullptr};
        worksheet_write_rich_string(sheet, 1, 8, runs, nullptr);
        // The boolean 1 reads back as "TRUE" with kind Boolean.
        worksheet_write_boolean(sheet, 1, 9, 1, nullptr);
        // Row 3 only formatted: blank, but inside the data.
        worksheet_write_blank(sheet, 2, 0, shaded);
        lxw_datetime evening = at(2024, 3, 5, 18, 45);
        // Whatever the cell's format, the reader writes a date and time as "2024-03-05 18:45:00",
        // seconds included.
        worksheet_write_datetime(sheet, 3, 5, &evening, dateTime);
        worksheet_write_string(sheet, 3, 8, "末行", nullptr);
        // Column 10 lies beyond every header, which widens the sheet to 11 columns.
        worksheet_write_string(sheet, 3, 10, "多余", nullptr);
        // Written after columns 8 and 10 of the same row, yet it still lands at column 4.
        worksheet_write_number(sheet, 3, 4, -1234.5, nullptr);
        // Formatting below the data is no row.
        worksheet_write_blank(sheet, 40, 2, shaded);
    });

    const Workbook book = openWorkbook(path);
    // Asserting stops the test before the sheet of an unopened book is touched, and prints the
    // reader's error on failure.
    ASSERT_TRUE(book.isOpen()) << book.error.toStdString();
    const SheetData& sheet = book.sheet;
    EXPECT_EQ(sheet.columnNames(),
              (QStringList{"收货人", "电话", "F3", "收货人4", "金额", "日期", "时间", "自定义日期", "备注", "是否", "F11"}));
    // Three data rows: file rows 2 to 4. The formatted blank on row 41 adds none.
    ASSERT_EQ(sheet.rowCount(), 3);
    EXPECT_EQ(rowTexts(sheet, 0), (QStringList{"张三", "13800138000", "", "0012345678901234567890", "0.1",
                                               "2024-03-05", "08:30:15", "2024-12-31", "浙江杭州", "TRUE", ""}));
    // File row 3 holds only a formatted blank. It still counts as a row, but a row without values.
    EXPECT_FALSE(sheet.rowHasValues(1));
    EXPECT_EQ(rowTexts(sheet, 2),
              (QStringList{"", "", "", "", "-1234.5", "2024-03-05 18:45:00", "", "", "末行", "", "多余"}));

    // These are the kinds in the first data row. The missing cell at column 2 reads as Empty, not
    // as empty Text.
    const std::pair<int, CellKind> kinds[] = {{0, CellKind::Text},   {1, CellKind::Number}, {2, CellKind::Empty},
                                              {3, CellKind::Text},   {4, CellKind::Number}, {5, CellKind::Date},
                                              {6, CellKind::Date},   {7, CellKind::Date},   {8, CellKind::Text},
                                              {9, CellKind::Boolean}};
    for (const auto& [column, kind] : kinds)
        EXPECT_EQ(sheet.kind(0, column), kind) << "column " << column;
    // The lookup matches the name despite the surrounding spaces. A name that is not present gives
    // -1.
    EXPECT_EQ(sheet.columnOf(u" 金额 "), 4);
    EXPECT_EQ(sheet.columnOf(u"没有"), -1);
}

// This is the relationship type prefix; chopped(1) drops its trailing slash to form the namespace
// URI for the r: prefix below.
const QByteArray kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

TEST_F(XlsxReaderTest, TakesTheWorkbooksFirstSheetWhereverTheZipStoresIt)
{
    // Part names in the workbook's relationships are relative to the workbook
    // or absolute; the zip stores the second sheet first, and a chart sheet
    // ahead of both in the workbook's list is not a worksheet.
    for (const QByteArray& target : {QByteArray("/xl/worksheets/first.xml"), QByteArray("worksheets/../worksheets/first.xml")}) {
        // Removing every part whose name contains "workbook.xml" also removes
        // "xl/_rels/workbook.xml.rels". Both are added back below, and nothing named sheet1
        // remains in the zip.
        Parts parts = onePackage({});
        parts.removeIf([](const auto& part) { return part.first.contains(QStringLiteral("workbook.xml")) ||
                                                     part.first.contains(QStringLiteral("sheet1")); });
        parts.prepend({QStringLiteral("xl/worksheets/first.xml"),
                       worksheetXml("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>第一</t></is></c></row>"
                                    "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>一</t></is></c></row>")});
        // Prepending second.xml after first.xml puts the second sheet ahead of the first in the
        // zip.
        parts.prepend({QStringLiteral("xl/worksheets/second.xml"),
                       worksheetXml("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>第二</t></is></c></row>")});
        // The list order is chart, 甲, 乙, while sheetId runs the other way. Only the list order
        // leads to first.xml through rId7.
        parts.append({QStringLiteral("xl/workbook.xml"),
                      "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                      "xmlns:r=\"" + kRel.chopped(1) + "\"><sheets>"
                      "<sheet name=\"图\" sheetId=\"3\" r:id=\"rId9\"/>"
                      "<sheet name=\"甲\" sheetId=\"2\" r:id=\"rId7\"/>"
                      "<sheet name=\"乙\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"});
        // The chartsheet's target is not in the zip. Skipping it by its type must not require
        // opening that part.
        parts.append({QStringLiteral("xl/_rels/workbook.xml.rels"),
                      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                      "<Relationship Id=\"rId1\" Type=\"" + kRel + "worksheet\" Target=\"worksheets/second.xml\"/>"
                      "<Relationship Id=\"rId9\" Type=\"" + kRel + "chartsheet\" Target=\"chartsheets/sheet1.xml\"/>"
                      "<Relationship Id=\"rId7\" Type=\"" + kRel + "worksheet\" Target=\"" + target + "\"/>"
                      "</Relationships>"});
        // Both the absolute target and the relative one with ".." must resolve to the same part.
        const Workbook book = openParts(file(QStringLiteral("order.xlsx")), parts);
        ASSERT_TRUE(book.isOpen()) << target.constData() << ": " << book.error.toStdString();
        EXPECT_EQ(book.sheet.columnNames(), QStringList{"第一"});
        ASSERT_EQ(book.sheet.rowCount(), 1);
        EXPECT_EQ(book.sheet.text(0, 0), "一");
    }
}

TEST_F(XlsxReaderTest, ReadsStringsCellsAndDatesAsOtherWritersStoreThem)
{
    // The parts copy other writers: a 1904 date system, dates under custom formats, and shared
    // strings with phonetic runs and _xHHHH_ escapes.
    PackageParts package;
    package.workbookPr = "<workbookPr date1904=\"1\"/>";
    package.numFmts = "<numFmt numFmtId=\"170\" formatCode=\"[$-804]yyyy&quot;年&quot;m&quot;月&quot;\"/>"
                      "<numFmt numFmtId=\"171\" formatCode=\"[h]:mm\"/>"
                      "<numFmt numFmtId=\"172\" formatCode=\"0.00&quot;d&quot;\"/>";
    // Styles 0 general, 1 built-in date, 2 custom date, 3 elapsed time, 4 a
    // number with a quoted letter, 5 built-in time, 6 built-in date and time.
    package.cellXfs = "<xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"170\"/><xf numFmtId=\"171\"/>"
                      "<xf numFmtId=\"172\"/><xf numFmtId=\"21\"/><xf numFmtId=\"22\"/>";
    package.sharedItems = "<si><t>名称</t></si>"
                          "<si><r><rPr><b/></rPr><t>北</t></r><r><t xml:space=\"preserve\">京 </t></r>"
                          "<rPh sb=\"0\" eb=\"1\"><t>ペキン</t></rPh><phoneticPr fontId=\"1\"/></si>"
                          "<si><t>a_x000D_b_x005F_x0041_</t></si>"
                          "<si><t/></si>";
    // 1904 system: serial 0 is 1904-01-01.
    package.sheetData =
        "<row r=\"1\"><c t=\"s\"><v>0</v></c><c t=\"inlineStr\"><is><t>值</t></is></c><c t=\"str\"><f>A1</f><v>公式</v></c>"
        "<c t=\"s\"><v>3</v></c><c t=\"inlineStr\"><is><r><t>富</t></r><r><t>文本</t></r></is></c></row>"
        "<row><c r=\"A2\" t=\"s\"><v>1</v></c><c t=\"e\"><v>#N/A</v></c><c s=\"1\"><v>0</v></c><c t=\"b\"><v>0</v></c>"
        "<c s=\"2\"><v>43890</v></c><c s=\"3\"><v>1.5</v></c><c s=\"4\"><v>2.5</v></c></row>"
        "<row r=\"4\"><c r=\"A4\" t=\"s\"><v>2</v></c><c r=\"C4\" s=\"5\"><v>0.75</v></c><c r=\"D4\" s=\"6\"><v>1.25</v></c>"
        "<c r=\"E4\"><v>1.2345678901234568E+19</v></c><c r=\"F4\"><v>0.10000000000000001</v></c></row>";
    // Cells without an r attribute take the next column; file row 3 is left out entirely.
    const Workbook book = openParts(file(QStringLiteral("writers.xlsx")), onePackage(package));
    ASSERT_TRUE(book.isOpen()) << book.error.toStdString();
    const SheetData& sheet = book.sheet;
    // The header row takes the formula cell's cached value "公式" and joins the inline runs into
    // "富文本". Shared string 3 is empty, so column 3 gets the name "F4". Row 2's seven cells add
    // "F6" and "F7".
    EXPECT_EQ(sheet.columnNames(), (QStringList{"名称", "值", "公式", "F4", "富文本", "F6", "F7"}));
    ASSERT_EQ(sheet.rowCount(), 3);
    // Under the 1904 system, serial 0 under built-in format 14 reads as "1904-01-01". Serial 43890
    // is 43890 days later, "2024-03-01", written in full although format 170 shows only the year
    // and month. The value 1.5 under "[h]:mm" keeps only its time of day, "12:00:00".
    EXPECT_EQ(rowTexts(sheet, 0),
              (QStringList{"北京 ", "#N/A", "1904-01-01", "FALSE", "2024-03-01", "12:00:00", "2.5"}));
    EXPECT_EQ(sheet.kind(0, 1), CellKind::Error);
    EXPECT_EQ(sheet.kind(0, 3), CellKind::Boolean);
    EXPECT_EQ(sheet.kind(0, 5), CellKind::Date);
    // The quoted "d" in format 172 is literal text, so 2.5 stays a Number.
    EXPECT_EQ(sheet.kind(0, 6), CellKind::Number);
    EXPECT_FALSE(sheet.rowHasValues(1)); // row 3 of the file is missing
    // The phonetic run ペキン is dropped, leaving "北京 " with its space. _x000D_ becomes a carriage
    // return, and _x005F_ escapes the underscore, so "_x0041_" survives literally. 1.25 under
    // format 22 is "1904-01-02 06:00:00". The double 1.2345678901234568E+19 is written as its
    // exact integer, and 0.10000000000000001 as "0.1".
    EXPECT_EQ(rowTexts(sheet, 2),
              (QStringList{"a\rb_x0041_", "", "18:00:00", "1904-01-02 06:00:00", "12345678901234567168", "0.1", ""}));
}

// The header is on file row 3, and B3 is an empty styled cell that adds no column.
TEST_F(XlsxReaderTest, RowsWithoutValuesCostNothing)
{
    // Two formatted rows above the names, three data rows, then formatting
    // down to the last row a workbook has.
    QByteArray rows = "<row r=\"1\" ht=\"20\" customHeight=\"1\"/><row r=\"2\" s=\"1\" customFormat=\"1\"/>"
                      "<row r=\"3\"><c r=\"A3\" t=\"inlineStr\"><is><t>单号</t></is></c><c r=\"B3\" s=\"0\"/></row>";
    // Each value is row times 11, so the third data row, file row 6, holds 66.
    for (int row = 4; row <= 6; ++row)
        rows += "<row r=\"" + QByteArray::number(row) + "\"><c r=\"A" + QByteArray::number(row) + "\"><v>" +
                QByteArray::number(row * 11) + "</v></c></row>";
    // Row 1048576 is the last row a worksheet can have, so about a million formatting-only rows
    // follow the data.
    for (int row = 7; row <= 1048576; ++row)
        rows += "<row r=\"" + QByteArray::number(row) + "\" ht=\"20\" customHeight=\"1\"><c r=\"B" +
                QByteArray::number(row) + "\" s=\"0\"/></row>";
    PackageParts package;
    package.sheetData = rows;
    const QString path = writeZip(file(QStringLiteral("long.xlsx")), onePackage(package));
    // The sheet XML is freed, and squeeze releases its capacity, before the measurement, so the
    // test's own buffer does not count against the reader.
    rows.clear();
    rows.squeeze();

    // Only the open is measured, so the growth is what reading the file costs.
    const double before = residentMb();
    const Workbook book = openWorkbook(path);
    const double grown = residentMb() - before;
    ASSERT_TRUE(book.isOpen()) << book.error.toStdString();
    EXPECT_EQ(book.sheet.columnNames(), QStringList{"单号"});
    // The rows before the header and the formatted rows after the data are not counted.
    ASSERT_EQ(book.sheet.rowCount(), 3);
    EXPECT_EQ(book.sheet.text(2, 0), "66");
    // The sheet keeps only the three data rows, not the million formatted ones.
    EXPECT_LT(book.sheet.heldBytes(), 4096);
    EXPECT_LT(grown, 40.0);
}

} // namespace
