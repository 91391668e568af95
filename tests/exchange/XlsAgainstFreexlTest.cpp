// Temporary: our legacy-workbook reader against libfreexl on the same files,
// cell by cell, while both exist.

#include "exchange/WorkbookReader.h"
#include "exchange/XlsReader.h"

#include "WorkbookFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <freexl.h>
#include <gtest/gtest.h>

using namespace qz;
using namespace qz::test;

namespace {

// Stays an empty text of kind Empty for any cell type the switch does not handle.
struct FreexlCell {
    QString text;
    CellKind kind = CellKind::Empty;
};

// Every cell as libfreexl hands it out.
std::vector<std::vector<FreexlCell>> freexlCells(const QString& path)
{
    const void* handle = nullptr;
    // Every libfreexl call is checked with an expectation, so the comparison still runs and
    // reports as much as it can.
    EXPECT_EQ(freexl_open(QFile::encodeName(path).constData(), &handle), FREEXL_OK);
    EXPECT_EQ(freexl_select_active_worksheet(handle, 0), FREEXL_OK);
    unsigned int rows = 0;
    unsigned short columns = 0;
    freexl_worksheet_dimensions(handle, &rows, &columns);
    // The grid takes the dimensions libfreexl reports, including leading empty rows, which
    // expectSameCells skips later.
    std::vector<std::vector<FreexlCell>> cells(rows, std::vector<FreexlCell>(columns));
    for (unsigned int r = 0; r < rows; ++r)
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue value;
            EXPECT_EQ(freexl_get_cell_value(handle, r, c, &value), FREEXL_OK);
            FreexlCell& cell = cells[r][c];
            switch (value.type) {
            case FREEXL_CELL_INT:
                cell = {QString::number(value.value.int_value), CellKind::Number};
                break;
            case FREEXL_CELL_DOUBLE:
                // Seventeen significant digits let a double survive the trip to text unchanged;
                // 0.1, for example, becomes "0.10000000000000001".
                cell = {QString::number(value.value.double_value, 'g', 17), CellKind::Number};
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                cell = {QString::fromUtf8(value.value.text_value), CellKind::Text};
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                // libfreexl hands dates out as text already, so its text is compared with ours as
                // it stands.
                cell = {QString::fromLatin1(value.value.text_value), CellKind::Date};
                break;
            default:
                break;
            }
        }
    freexl_close(handle);
    return cells;
}

void expectSameCells(const QString& path)
{
    const Workbook book = openWorkbook(path);
    ASSERT_TRUE(book.isOpen()) << book.error.toStdString();
    const auto cells = freexlCells(path);
    // Our sheet starts at the first row with a value, the header row.
    std::size_t first = 0;
    while (first < cells.size() &&
           std::all_of(cells[first].begin(), cells[first].end(), [](const FreexlCell& c) { return c.text.isEmpty(); }))
        ++first;
    int compared = 0;
    for (std::size_t r = first + 1; r < cells.size(); ++r)
        for (std::size_t c = 0; c < cells[r].size(); ++c) {
            const FreexlCell& theirs = cells[r][c];
            // Maps libfreexl's row to ours: with the names in row 0, file row 1 is our row 0.
            const int row = int(r - first - 1);
            // Numbers are compared by value, because the two sides format them differently ("0.1"
            // against "0.10000000000000001").
            if (theirs.kind == CellKind::Number) {
                EXPECT_EQ(book.sheet.kind(row, int(c)), CellKind::Number) << r << "," << c;
                EXPECT_DOUBLE_EQ(book.sheet.text(row, int(c)).toDouble(), theirs.text.toDouble()) << r << "," << c;
            } else {
                EXPECT_EQ(book.sheet.text(row, int(c)), theirs.text) << r << "," << c;
                EXPECT_EQ(book.sheet.kind(row, int(c)), theirs.kind) << r << "," << c;
            }
            ++compared;
        }
    // Fails if nothing was compared, so an unreadable or empty sheet cannot pass.
    EXPECT_GT(compared, 0);
}

TEST(XlsAgainstFreexlTest, SameCellsOnWrittenWorkbooks)
{
    QTemporaryDir dir;
    const QStringList scripts{
        // numbers of every RK shape, dates in both systems, CJK and Latin text
        QStringLiteral(R"(
book = xlwt.Workbook(encoding='utf-8')
book.dates_1904 = True
sheet = book.add_sheet('一')
date = xlwt.easyxf(num_format_str='yyyy-mm-dd')
stamp = xlwt.easyxf(num_format_str='yyyy/m/d h:mm')
custom = xlwt.easyxf(num_format_str='[$-804]yyyy"年"m"月"d"日";@')
for c in range(8):
    sheet.write(0, c, 'F%d' % c)
for r in range(1, 400):
    sheet.write(r, 0, r * 3)
    sheet.write(r, 1, r * 0.01)
    sheet.write(r, 2, -r * 123456.789)
    sheet.write(r, 3, 13800138000 + r)
    sheet.write(r, 4, datetime.date(1990, 1, 1) + datetime.timedelta(days=r * 37), date)
    sheet.write(r, 5, datetime.datetime(2024, 2, 29, 23, 59) + datetime.timedelta(hours=r), stamp)
    sheet.write(r, 6, datetime.date(2000, 3, 1) + datetime.timedelta(days=r), custom)
    sheet.write(r, 7, '浙江省杭州市西湖区%d号' % r if r % 2 else 'Street %d' % r)
book.save(PATH)
)"),
        // a shared-string table running over many continuation records, with
        // texts split mid-way, 8-bit and 16-bit
        QStringLiteral(R"(
book = xlwt.Workbook(encoding='utf-8')
sheet = book.add_sheet('s')
sheet.write(0, 0, 'a')
sheet.write(0, 1, 'b')
for r in range(1, 3000):
    sheet.write(r, 0, ('长文本%d' % r) * (r % 40 + 1))
    sheet.write(r, 1, ('latin text %d ' % r) * (r % 30 + 1))
book.save(PATH)
)"),
    };
    // Each script gets its own file, and SCOPED_TRACE names which script a failure came from.
    for (int i = 0; i < scripts.size(); ++i) {
        SCOPED_TRACE(i);
        expectSameCells(writeXls(dir.filePath(QStringLiteral("%1.xls").arg(i)), scripts[i]));
    }
}

} // namespace
