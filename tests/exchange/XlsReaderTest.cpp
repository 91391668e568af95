// The first worksheet of legacy .xls workbooks written by python3-xlwt.

#include "exchange/WorkbookReader.h"

#include "WorkbookFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qz;
using namespace qz::test;

namespace {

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

QStringList rowTexts(const SheetData& sheet, int row)
{
    QStringList texts;
    for (int column = 0; column < sheet.columnCount(); ++column)
        texts.append(sheet.text(row, column));
    return texts;
}

// libfreexl hands a boolean cell out as the number 1 or 0; it is read so.
TEST(XlsReaderTest, ReadsTheFirstSheetInBothDateSystems)
{
    QTemporaryDir dir;
    for (const bool system1904 : {false, true}) {
        const QString path = dir.filePath(system1904 ? QStringLiteral("1904.xls") : QStringLiteral("客户.xls"));
        writeXls(path, QString(kSheet).replace(QStringLiteral("SYSTEM_1904"),
                                               system1904 ? QStringLiteral("True") : QStringLiteral("False")));
        const Workbook book = openWorkbook(path);
        ASSERT_TRUE(book.isOpen()) << book.error.toStdString();
        const SheetData& sheet = book.sheet;
        EXPECT_EQ(sheet.columnNames(), (QStringList{"收货人", "电话", "F3", "收货人4", "金额", "日期", "时间",
                                                    "自定义日期", "备注", "是否", "F11"}));
        ASSERT_EQ(sheet.rowCount(), 3);
        EXPECT_EQ(rowTexts(sheet, 0), (QStringList{"张三", "13800138000", "", "0012345678901234567890", "0.1",
                                                   "2024-03-05", "08:30:15", "2024-12-31", "浙江杭州", "1", ""}))
            << "1904: " << system1904;
        EXPECT_FALSE(sheet.rowHasValues(1));
        EXPECT_EQ(rowTexts(sheet, 2),
                  (QStringList{"", "", "", "", "-1234.5", "2024-03-05 18:45:00", "", "", "末行", "", "多余"}));
        EXPECT_EQ(sheet.kind(0, 1), CellKind::Number);
        EXPECT_EQ(sheet.kind(0, 5), CellKind::Date);
        EXPECT_EQ(sheet.kind(0, 6), CellKind::Date);
        EXPECT_EQ(sheet.kind(0, 8), CellKind::Text);
    }
}

} // namespace
