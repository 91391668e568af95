/*
 * Turns a reader's stream of cells into a SheetData. Cell texts go into one pool and each cell
 * records an offset and a length. Each row starts with beginRow, then add* calls for its cells,
 * then endRow; finish is called once at the end. endRow sorts cells given out of order and fills
 * m_rowStart for blank rows skipped in between, and finish adds the end entry and makes the column
 * names. Every limit that is broken throws WorkbookDamage.
 */
#include "exchange/SheetBuilder.h"

#include "exchange/WorkbookDamage.h"
#include "exchange/WorkbookReader.h"

#include <QSet>

#include <algorithm>

namespace qz {

SheetBuilder::SheetBuilder() = default;

SheetBuilder::Pooled SheetBuilder::pool(QStringView text)
{
    if (text.size() > kMaxCellText)
        throw WorkbookDamage(workbookCause::damaged());
    // The offset is the pool size before the append. An empty text gets length 0 and adds nothing
    // to the pool.
    Pooled pooled{std::uint32_t(m_sheet.m_texts.size()), std::uint16_t(text.size())};
    if (!text.isEmpty()) {
        m_sheet.m_texts.append(text);
        checkBytes();
    }
    return pooled;
}

void SheetBuilder::beginRow(int row)
{
    // m_row starts at -1, so row 0 is allowed; a repeated row number is rejected like a decreasing
    // one.
    if (row <= m_row || row >= kMaxSheetRowNumber)
        throw WorkbookDamage(workbookCause::damaged());
    m_row = row;
    m_rowCells = m_sheet.m_cells.size();
    m_rowOrdered = true;
    m_lastColumn = -1;
}

void SheetBuilder::addCell(int column, CellKind kind, QStringView text)
{
    checkColumn(column);
    if (text.isEmpty() || kind == CellKind::Empty)
        return;
    store(column, kind, pool(text));
}

void SheetBuilder::addLatin1Cell(int column, CellKind kind, QByteArrayView text)
{
    checkColumn(column);
    if (text.isEmpty() || kind == CellKind::Empty)
        return;
    if (text.size() > kMaxCellText)
        throw WorkbookDamage(workbookCause::damaged());
    const Pooled pooled{std::uint32_t(m_sheet.m_texts.size()), std::uint16_t(text.size())};
    m_sheet.m_texts.append(QLatin1StringView(text));
    checkBytes();
    store(column, kind, pooled);
}

void SheetBuilder::addPooledCell(int column, CellKind kind, Pooled text)
{
    checkColumn(column);
    if (text.length == 0 || kind == CellKind::Empty)
        return;
    store(column, kind, text);
}

void SheetBuilder::checkColumn(int column) const
{
    // m_row below 0 means no beginRow yet, so a cell given before any row is damage.
    if (column < 0 || column >= kMaxSheetColumns || m_row < 0)
        throw WorkbookDamage(workbookCause::damaged());
}

void SheetBuilder::checkBytes() const
{
    // Two bytes count for each UTF-16 unit of the pool, plus the cell records; m_rowStart is not
    // counted.
    const qint64 held = qint64(m_sheet.m_texts.size()) * 2 + qint64(m_sheet.m_cells.size() * sizeof(SheetData::Cell));
    if (held > kMaxSheetBytes)
        throw WorkbookDamage(workbookCause::tooLarge());
}

void SheetBuilder::store(int column, CellKind kind, Pooled text)
{
    // Any column not above the previous one, a repeat included, sends the row through tidyRow.
    if (column <= m_lastColumn)
        m_rowOrdered = false;
    m_lastColumn = column;
    m_sheet.m_cells.push_back({text.offset, text.length, std::uint16_t(column), kind});
}

// A cell given twice keeps its last value; cells given out of order are sorted.
void SheetBuilder::tidyRow(std::size_t from)
{
    auto& cells = m_sheet.m_cells;
    auto first = cells.begin() + std::ptrdiff_t(from);
    // A stable sort keeps repeats of one column in the order given, so the compaction below keeps
    // the last. Example: columns 3, 1, 3 sort to 1, 3a, 3b and compact to 1, 3b.
    std::stable_sort(first, cells.end(),
                     [](const SheetData::Cell& a, const SheetData::Cell& b) { return a.column < b.column; });
    auto out = first;
    for (auto in = first; in != cells.end(); ++in) {
        if (out != first && (out - 1)->column == in->column)
            *(out - 1) = *in;
        else
            *out++ = *in;
    }
    cells.erase(out, cells.end());
}

void SheetBuilder::endRow()
{
    auto& sheet = m_sheet;
    if (m_row < 0 || sheet.m_cells.size() == m_rowCells)
        return; // no value: the row is never materialised
    if (!m_rowOrdered)
        tidyRow(m_rowCells);
    if (m_firstRow < 0)
        m_firstRow = m_row;
    // Example: column names in file row 2 and a value in file row 5 give stored = 4. Three entries
    // are pushed, all equal to m_rowCells, so stored rows 1 and 2 are empty slices and stored row
    // 3 starts at this row's cells.
    const int stored = m_row - m_firstRow + 1;
    if (stored > kMaxSheetRows)
        throw WorkbookDamage(workbookCause::tooManyRows());
    // Blank rows between values stay rows, without cells.
    while (m_storedRows < stored) {
        sheet.m_rowStart.push_back(std::uint32_t(m_rowCells));
        ++m_storedRows;
    }
    // The cells are sorted by now, so the last one holds the row's largest column.
    m_columns = std::max(m_columns, int(sheet.m_cells.back().column) + 1);
    checkBytes();
}

SheetData SheetBuilder::finish()
{
    SheetData sheet = std::move(m_sheet);
    // With no row holding a value, rowCount is 0 and there are no column names.
    if (sheet.m_rowStart.empty())
        return sheet; // nothing holds a value
    // The end entry lets every row's slice end at the next entry.
    sheet.m_rowStart.push_back(std::uint32_t(sheet.m_cells.size()));
    // The sheet is kept for the whole import; the room reserved while growing is not.
    sheet.m_texts.squeeze();
    sheet.m_cells.shrink_to_fit();
    sheet.m_rowStart.shrink_to_fit();
    QSet<QString> taken;
    for (int column = 0; column < m_columns; ++column) {
        // textView(-1, …) reads stored row 0, which holds the header texts.
        QString name = sheet.findCell(0, column) ? sheet.textView(-1, column).toString() : QString();
        if (name.trimmed().isEmpty())
            name = QStringLiteral("F%1").arg(column + 1);
        // Names are compared trimmed and case-folded. Example: headers "A" and "a " in the first
        // two columns give "A" and "a 2".
        while (taken.contains(name.trimmed().toCaseFolded()))
            name += QString::number(column + 1);
        taken.insert(name.trimmed().toCaseFolded());
        sheet.m_columnNames.append(name);
    }
    return sheet;
}

} // namespace qz
