// Number formats that show dates, and the plain texts of numbers and dates.

#include "exchange/CellFormats.h"
#include "exchange/WorkbookReader.h"
#include "exchange/XlsxReader.h"

#include <gtest/gtest.h>

using namespace qz;

namespace {

TEST(CellFormatsTest, BuiltInFormatsThatShowDatesAndTimes)
{
    for (int id : {14, 15, 16, 17, 27, 31, 36, 50, 54, 57, 58})
        EXPECT_EQ(builtInDateStyle(id), DateStyle::Date) << id;
    for (int id : {18, 21, 32, 35, 45, 46, 47, 55, 56})
        EXPECT_EQ(builtInDateStyle(id), DateStyle::Time) << id;
    EXPECT_EQ(builtInDateStyle(22), DateStyle::DateTime);
    for (int id : {0, 1, 2, 10, 13, 23, 26, 37, 44, 48, 49, 59, 164})
        EXPECT_EQ(builtInDateStyle(id), DateStyle::None) << id;
}

// Letters inside quotes, inside brackets or after a backslash do not count, so "0\" days\"" and
// "[Red]…" stay None. The exceptions are [h], which counts as elapsed time, and a locale prefix
// such as [$-804], which is skipped. An "mm" next to h or before ss reads as minutes, so "mm:ss.0"
// is Time.
TEST(CellFormatsTest, CustomFormatsByTheirLettersOutsideQuotesAndBrackets)
{
    const std::pair<const char16_t*, DateStyle> cases[] = {
        {u"yyyy-mm-dd", DateStyle::Date},
        {u"yyyy\"年\"m\"月\"d\"日\";@", DateStyle::Date},
        {u"[$-804]mmmm", DateStyle::Date},
        {u"d-mmm", DateStyle::Date},
        {u"hh:mm:ss", DateStyle::Time},
        {u"h:mm AM/PM", DateStyle::Time},
        {u"mm:ss.0", DateStyle::Time},
        {u"[h]:mm", DateStyle::Time},
        {u"yyyy/m/d h:mm", DateStyle::DateTime},
        {u"General", DateStyle::None},
        {u"0.00E+00", DateStyle::None},
        {u"#,##0.00\"元\"", DateStyle::None},
        {u"0\" days\"", DateStyle::None},
        {u"[Red]#,##0;[Blue]-#,##0", DateStyle::None},
        {u"\\d0", DateStyle::None},
        {u"_(* #,##0_);_(* (#,##0)", DateStyle::None},
        {u"@", DateStyle::None},
    };
    for (const auto& [code, style] : cases)
        EXPECT_EQ(customDateStyle(QStringView(code)), style) << QString::fromUtf16(code).toStdString();
}

// Each value is written as the shortest decimal that gives back the same double, with no exponent
// and no trailing zeros. So 0.10000000000000001 gives 0.1, and 123456789012345678, which has no
// exact double, gives 123456789012345680. Text that is not a number, a value that overflows
// (1e400) and empty text all give an empty string.
TEST(CellFormatsTest, NumbersArePlainDecimalsAsTheGridsShowThem)
{
    const std::pair<const char16_t*, const char16_t*> written[] = {
        {u"13800138000", u"13800138000"},
        {u"0.1", u"0.1"},
        {u"0.10000000000000001", u"0.1"},
        {u"1.38001380000E10", u"13800138000"},
        {u"1E-7", u"0.0000001"},
        {u"-0", u"0"},
        {u"-12.50", u"-12.5"},
        {u"007", u"7"},
        {u"123456789012345678", u"123456789012345680"},
        {u"0.30000000000000004", u"0.3"},
        {u"abc", u""},
        {u"1e400", u""},
        {u"", u""},
    };
    for (const auto& [text, plain] : written)
        EXPECT_EQ(workbookNumberText(QStringView(text)), QString::fromUtf16(plain)) << QString::fromUtf16(text).toStdString();
}

// In the 1900 system, serial 1 is 1900-01-01 and 60 is the nonexistent 1900-02-29. From 61 on,
// dates run one day behind the count. The 1904 system starts at 0 and is 1462 days apart: 45356 −
// 1462 = 43894, the same date.
TEST(CellFormatsTest, SerialNumbersAsDateTexts)
{
    struct Case {
        double serial;
        DateStyle style;
        bool system1904;
        const char* text;
    };
    const Case cases[] = {
        {1, DateStyle::Date, false, "1900-01-01"},
        {59, DateStyle::Date, false, "1900-02-28"},
        {60, DateStyle::Date, false, "1900-02-29"}, // the day the 1900 system invents
        {61, DateStyle::Date, false, "1900-03-01"},
        {45356, DateStyle::Date, false, "2024-03-05"},
        {45356.99999999, DateStyle::Date, false, "2024-03-06"}, // rounds to the next midnight
        {45356.5, DateStyle::DateTime, false, "2024-03-05 12:00:00"},
        {0.354340277777778, DateStyle::Time, false, "08:30:15"},
        {0, DateStyle::Date, true, "1904-01-01"},
        {43894, DateStyle::Date, true, "2024-03-05"},
        {2958465, DateStyle::Date, false, "9999-12-31"},
        {2958466, DateStyle::Date, false, ""},
        {-1, DateStyle::Date, false, ""},
        {45356, DateStyle::None, false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(serialDateText(c.serial, c.style, c.system1904), QString::fromLatin1(c.text)) << c.serial;
}

// The results are zero-based and letters may be lowercase: AB is 1×26 + 2 = 28, so column 27. XFD
// is (24×26 + 6)×26 + 4 = 16384, giving column 16383.
TEST(CellFormatsTest, CellReferencesUpToXfd1048576)
{
    int column = -1, row = -1;
    ASSERT_TRUE(parseCellReference(u"A1", column, row));
    EXPECT_EQ(std::pair(column, row), std::pair(0, 0));
    ASSERT_TRUE(parseCellReference(u"XFD1048576", column, row));
    EXPECT_EQ(std::pair(column, row), std::pair(16383, 1048575));
    ASSERT_TRUE(parseCellReference(u"ab12", column, row));
    EXPECT_EQ(std::pair(column, row), std::pair(27, 11));
    // Refused: a column past XFD, a row of 0 or past 1048576, digits before letters, a missing
    // row, trailing letters, empty text, and a row number too large for an int.
    for (const char16_t* bad : {u"XFE1", u"A1048577", u"A0", u"1A", u"A", u"AAAA1", u"A1B", u"", u"A99999999999"})
        EXPECT_FALSE(parseCellReference(QStringView(bad), column, row)) << QString::fromUtf16(bad).toStdString();
}

TEST(CellFormatsTest, TheExtensionDecidesTheReader)
{
    const std::pair<const char*, WorkbookFormat> cases[] = {
        {"/tmp/a.xlsx", WorkbookFormat::Xlsx},   {"/tmp/A.XLSX ", WorkbookFormat::Xlsx},
        {"/tmp/a.docx", WorkbookFormat::Xlsx},   {"/tmp/a.csv", WorkbookFormat::Csv},
        {"/tmp/a.Csv", WorkbookFormat::Csv},     {"/tmp/a.xls", WorkbookFormat::Xls},
        {"/tmp/a.xlsm", WorkbookFormat::Xls},    {"/tmp/a.txt", WorkbookFormat::Xls},
        {"/tmp/x.csv/a", WorkbookFormat::Xls},   {"/tmp/a", WorkbookFormat::Xls},
    };
    for (const auto& [path, format] : cases)
        EXPECT_EQ(workbookFormatFor(QString::fromUtf8(path)), format) << path;
}

TEST(CellFormatsTest, OpenErrorMessageNamesPathAndCause)
{
    // The message has three lines: the path after the prefix, a fixed sentence, then the cause's
    // text.
    EXPECT_EQ(workbookOpenErrorMessage(QStringLiteral("/home/甲/单.xlsx"), workbookCause::tooLarge()),
              QStringLiteral("Excel文件:/home/甲/单.xlsx\n该文件打开过程发生错误,数据不能导入\n文件过大"));
}

} // namespace
