// Comma separated files: encodings, quotes, line breaks and blank lines.

#include "exchange/WorkbookReader.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qz;

namespace {

// The header has an empty third name and a repeated 收货人. The first row quotes a comma and a CRLF.
// It is followed by a row of empty fields and a blank line. The fourth row has doubled quotes, a
// trailing space and a sixth field, and the text ends with LF and more blank lines.
const QString kText = QStringLiteral("收货人,电话,,收货人,地址\r\n"
                                     "张三,13800138000,,\"李,四\",\"浙江省\r\n杭州市\"\r\n"
                                     ",,,,\r\n"
                                     "\r\n"
                                     "\"他说\"\"好\"\"\",0571-88886666 ,,,,多余\n"
                                     "\n\n");

// The QFile is destroyed at return, which flushes and closes it before the caller opens the path.
QString write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

TEST(CsvReaderTest, ReadsUtf8WithOrWithoutMarkAndGb18030Alike)
{
    QTemporaryDir dir;
    QStringEncoder gb18030("GB18030");
    // Stops the test if this Qt build offers no GB18030 encoder, instead of writing empty bytes.
    ASSERT_TRUE(gb18030.isValid());
    const QByteArray encodings[] = {"\xEF\xBB\xBF" + kText.toUtf8(), kText.toUtf8(), gb18030(kText)};
    int n = 0;
    for (const QByteArray& bytes : encodings) {
        const Workbook book = openWorkbook(write(dir.filePath(QStringLiteral("单%1.csv").arg(++n)), bytes));
        ASSERT_TRUE(book.isOpen()) << n << ": " << book.error.toStdString();
        const SheetData& sheet = book.sheet;
        // Names are built as follows: an empty name becomes F plus its 1-based position, a
        // repeated name gets its position appended, and a field past the header adds a column such
        // as F6.
        EXPECT_EQ(sheet.columnNames(), (QStringList{"收货人", "电话", "F3", "收货人4", "地址", "F6"})) << n;
        // The empty-field row and the blank line both stay as rows (1 and 2); only the blank lines
        // at the end are dropped, leaving 4.
        ASSERT_EQ(sheet.rowCount(), 4) << n;
        EXPECT_EQ(sheet.text(0, 0), "张三");
        EXPECT_EQ(sheet.text(0, 1), "13800138000");
        // Digits stay Text, so a phone number keeps its exact characters.
        EXPECT_EQ(sheet.kind(0, 1), CellKind::Text);
        EXPECT_EQ(sheet.text(0, 3), "李,四");
        EXPECT_EQ(sheet.text(0, 4), "浙江省\r\n杭州市");
        EXPECT_FALSE(sheet.rowHasValues(1));
        EXPECT_FALSE(sheet.rowHasValues(2));
        EXPECT_EQ(sheet.text(3, 0), "他说\"好\"");
        EXPECT_EQ(sheet.text(3, 1), "0571-88886666 ");
        EXPECT_EQ(sheet.text(3, 5), "多余");
    }
}

// Blank lines and a line of bare commas give no names and no rows, yet the file still opens.
TEST(CsvReaderTest, AnEmptyFileIsASheetWithoutRows)
{
    QTemporaryDir dir;
    const Workbook book = openWorkbook(write(dir.filePath(QStringLiteral("空.csv")), "\r\n,,\r\n"));
    ASSERT_TRUE(book.isOpen());
    EXPECT_EQ(book.sheet.columnCount(), 0);
    EXPECT_EQ(book.sheet.rowCount(), 0);
}

} // namespace
