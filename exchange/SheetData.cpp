/*
 * Looks up values in the pooled layout SheetBuilder fills. m_rowStart gives each stored row's
 * slice of m_cells, sorted by column, so a cell is found by binary search. Public row numbers
 * count data rows and sit one past the stored header row. toBytes writes the texts, cells, row
 * starts and names as count-prefixed raw arrays, and fromBytes reads them back, rejecting any
 * count, offset or column that points outside what was read.
 */
#include "exchange/SheetData.h"

#include <algorithm>
#include <cstring>

namespace qz {

int SheetData::columnOf(QStringView name) const
{
    // The first matching column wins. The comparison is case-sensitive.
    const QStringView wanted = name.trimmed();
    for (int column = 0; column < m_columnNames.size(); ++column)
        if (QStringView(m_columnNames.at(column)).trimmed() == wanted)
            return column;
    return -1;
}

const SheetData::Cell* SheetData::findCell(int storedRow, int column) const
{
    // A stored row needs the next entry as its end, so the last entry (the end) is no row; an
    // empty m_rowStart rejects everything.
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
    // Data row r is stored row r + 1, so row -1 reads the header.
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
    // rowCount leaves out the header and the end entry, so row + 2 stays inside m_rowStart.
    for (std::uint32_t i = m_rowStart[row + 1]; i < m_rowStart[row + 2]; ++i)
        if (!QStringView(m_texts).mid(m_cells[i].offset, m_cells[i].length).trimmed().isEmpty())
            return true;
    return false;
}

qint64 SheetData::heldBytes() const
{
    // Capacities, not sizes, so room reserved but unused is counted too.
    return qint64(m_texts.capacity()) * 2 + qint64(m_cells.capacity() * sizeof(Cell)) +
           qint64(m_rowStart.capacity() * sizeof(std::uint32_t));
}

namespace {

template <typename T>
void put(QByteArray& out, const T* data, std::size_t count)
{
    // The count and the elements are written in the machine's own byte order and struct layout.
    const auto n = std::uint32_t(count);
    out.append(reinterpret_cast<const char*>(&n), sizeof n);
    out.append(reinterpret_cast<const char*>(data), qsizetype(count * sizeof(T)));
}

// Reads what put wrote; false when the bytes run out.
template <typename T>
bool take(QByteArrayView& in, std::vector<T>& values)
{
    std::uint32_t n = 0;
    if (in.size() < qsizetype(sizeof n))
        return false;
    std::memcpy(&n, in.data(), sizeof n);
    in = in.sliced(sizeof n);
    // Dividing instead of multiplying n by sizeof(T) keeps a huge count from wrapping around.
    if (std::size_t(in.size()) / sizeof(T) < n)
        return false;
    values.resize(n);
    std::memcpy(values.data(), in.data(), n * sizeof(T));
    in = in.sliced(qsizetype(n * sizeof(T)));
    return true;
}

bool takeText(QByteArrayView& in, QString& text)
{
    std::vector<char16_t> units;
    if (!take(in, units))
        return false;
    text = QString::fromUtf16(units.data(), qsizetype(units.size()));
    return true;
}

} // namespace

QByteArray SheetData::toBytes() const
{
    QByteArray out;
    // 4 * 4 covers the four count prefixes of texts, cells, row starts and names; each name's own
    // prefix is added in the loop.
    qsizetype size = 4 * 4 + m_texts.size() * 2 + qsizetype(m_cells.size() * sizeof(Cell)) +
                     qsizetype(m_rowStart.size() * sizeof(std::uint32_t));
    for (const QString& name : m_columnNames)
        size += 4 + name.size() * 2;
    out.reserve(size);
    put(out, m_texts.utf16(), std::size_t(m_texts.size()));
    put(out, m_cells.data(), m_cells.size());
    put(out, m_rowStart.data(), m_rowStart.size());
    const auto names = std::uint32_t(m_columnNames.size());
    out.append(reinterpret_cast<const char*>(&names), sizeof names);
    for (const QString& name : m_columnNames)
        put(out, name.utf16(), std::size_t(name.size()));
    return out;
}

std::optional<SheetData> SheetData::fromBytes(QByteArrayView in)
{
    SheetData sheet;
    std::uint32_t names = 0;
    if (!takeText(in, sheet.m_texts) || !take(in, sheet.m_cells) || !take(in, sheet.m_rowStart) ||
        in.size() < qsizetype(sizeof names))
        return std::nullopt;
    std::memcpy(&names, in.data(), sizeof names);
    in = in.sliced(sizeof names);
    // The same bound as kMaxSheetColumns, so a bad count cannot start a long loop.
    if (names > 16384)
        return std::nullopt;
    for (std::uint32_t i = 0; i < names; ++i) {
        QString name;
        if (!takeText(in, name))
            return std::nullopt;
        sheet.m_columnNames.append(name);
    }
    // Trailing bytes are rejected, as are a lone entry (rowCount would be -1) and cells with no
    // rows.
    if (!in.isEmpty() || sheet.m_rowStart.size() == 1 || (sheet.m_rowStart.empty() && !sheet.m_cells.empty()))
        return std::nullopt;
    for (const Cell& cell : sheet.m_cells)
        if (std::size_t(cell.offset) + cell.length > std::size_t(sheet.m_texts.size()) || cell.column >= names)
            return std::nullopt;
    for (std::size_t i = 0; i < sheet.m_rowStart.size(); ++i)
        if ((i > 0 && sheet.m_rowStart[i] < sheet.m_rowStart[i - 1]) || sheet.m_rowStart[i] > sheet.m_cells.size())
            return std::nullopt;
    if (!sheet.m_rowStart.empty() && sheet.m_rowStart.back() != sheet.m_cells.size())
        return std::nullopt;
    return sheet;
}

} // namespace qz
