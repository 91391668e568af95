// The sheet as the readers build it: rows, cells and limits, and the bytes
// that carry it out of the legacy-format reading process.

#include "exchange/SheetBuilder.h"
#include "exchange/WorkbookDamage.h"
#include "exchange/WorkbookReader.h"

#include <gtest/gtest.h>

using namespace qz;

namespace {

SheetData sampleSheet()
{
    SheetBuilder builder;
    builder.beginRow(2); // rows above the names hold nothing
    builder.endRow();
    builder.beginRow(3);
    builder.addCell(0, CellKind::Text, u"单号");
    builder.addCell(1, CellKind::Text, u" 单号 ");
    builder.endRow();
    builder.beginRow(4);
    // Given out of order and twice: sorted, the last value kept.
    builder.addCell(2, CellKind::Number, u"12.5");
    builder.addCell(0, CellKind::Text, u"甲");
    builder.addCell(2, CellKind::Number, u"13");
    builder.addCell(1, CellKind::Empty, u"");
    builder.endRow();
    builder.beginRow(7);
    builder.addCell(1, CellKind::Text, u"  ");
    builder.endRow();
    builder.beginRow(9);
    builder.endRow();
    return builder.finish();
}

TEST(SheetDataTest, RowsFromTheNamesToTheLastValue)
{
    const SheetData sheet = sampleSheet();
    EXPECT_EQ(sheet.columnNames(), (QStringList{"单号", " 单号 2", "F3"}));
    ASSERT_EQ(sheet.rowCount(), 4); // file rows 5 to 8: two blank between
    EXPECT_EQ(sheet.text(0, 0), "甲");
    EXPECT_EQ(sheet.text(0, 2), "13");
    EXPECT_EQ(sheet.kind(0, 2), CellKind::Number);
    EXPECT_EQ(sheet.kind(0, 1), CellKind::Empty);
    EXPECT_TRUE(sheet.rowHasValues(0));
    EXPECT_FALSE(sheet.rowHasValues(1));
    EXPECT_FALSE(sheet.rowHasValues(3)); // blanks only
    EXPECT_EQ(sheet.text(3, 1), "  ");
    EXPECT_EQ(sheet.text(9, 0), "");
    EXPECT_EQ(sheet.text(0, -1), "");
}

TEST(SheetDataTest, RowsGoingBackAreDamage)
{
    SheetBuilder builder;
    builder.beginRow(5);
    builder.endRow();
    EXPECT_THROW(builder.beginRow(5), WorkbookDamage);
    EXPECT_THROW(builder.beginRow(kMaxSheetRowNumber), WorkbookDamage);
    SheetBuilder wide;
    wide.beginRow(0);
    EXPECT_THROW(wide.addCell(kMaxSheetColumns, CellKind::Text, u"x"), WorkbookDamage);
}

TEST(SheetDataTest, BytesCarryTheSheetAndNothingElse)
{
    const SheetData sheet = sampleSheet();
    const QByteArray bytes = sheet.toBytes();
    const std::optional<SheetData> back = SheetData::fromBytes(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->columnNames(), sheet.columnNames());
    ASSERT_EQ(back->rowCount(), sheet.rowCount());
    for (int row = 0; row < sheet.rowCount(); ++row)
        for (int column = 0; column < sheet.columnCount(); ++column) {
            EXPECT_EQ(back->text(row, column), sheet.text(row, column));
            EXPECT_EQ(back->kind(row, column), sheet.kind(row, column));
        }
    EXPECT_FALSE(SheetData::fromBytes(QByteArrayView(bytes).chopped(1)));
    EXPECT_FALSE(SheetData::fromBytes(bytes + 'x'));
    // The first cell's text offset pointed past the texts.
    QByteArray altered = bytes;
    const int texts = *reinterpret_cast<const std::uint32_t*>(bytes.constData());
    const qsizetype firstCell = 4 + texts * 2 + 4;
    altered[firstCell + 3] = char(0x7F);
    EXPECT_FALSE(SheetData::fromBytes(altered));
    EXPECT_FALSE(SheetData::fromBytes(QByteArray(3, 'x')));
}

} // namespace
