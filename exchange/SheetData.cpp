#include "exchange/SheetData.h"

#include <algorithm>

namespace qz {

int SheetData::columnOf(QStringView name) const
{
    const QStringView wanted = name.trimmed();
    for (int column = 0; column < m_columnNames.size(); ++column)
        if (QStringView(m_columnNames.at(column)).trimmed() == wanted)
            return column;
    return -1;
}

const SheetData::Cell* SheetData::findCell(int storedRow, int column) const
{
    if (storedRow < 0 || std::size_t(storedRow) + 1 >= m_rowStart.size() || column < 0)
        return nullptr;
    const Cell* first = m_cells.data() + m_rowStart[storedRow];
    const Cell* last = m_cells.data() + m_rowStart[storedRow + 1];
    const Cell* found = std::lower_bound(first, last, column,
                                         [](const Cell& cell, int wanted) { return cell.column < wanted; });
    return found != last && found->column == column ? found : nullptr;
}

QStringView SheetData::textView(int row, int column) const
{
    const Cell* cell = findCell(row + 1, column);
    return cell ? QStringView(m_texts).mid(cell->offset, cell->length) : QStringView();
}

CellKind SheetData::kind(int row, int column) const
{
    const Cell* cell = findCell(row + 1, column);
    return cell ? cell->kind : CellKind::Empty;
}

bool SheetData::rowHasValues(int row) const
{
    if (row < 0 || row >= rowCount())
        return false;
    for (std::uint32_t i = m_rowStart[row + 1]; i < m_rowStart[row + 2]; ++i)
        if (!QStringView(m_texts).mid(m_cells[i].offset, m_cells[i].length).trimmed().isEmpty())
            return true;
    return false;
}

qint64 SheetData::heldBytes() const
{
    return qint64(m_texts.capacity()) * 2 + qint64(m_cells.capacity() * sizeof(Cell)) +
           qint64(m_rowStart.capacity() * sizeof(std::uint32_t));
}

} // namespace qz
