#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <vector>

namespace qz {

// What a worksheet cell held, beside its text.
enum class CellKind : std::uint8_t { Empty, Text, Number, Date, Boolean, Error };

// One worksheet read into memory: column names and rows of cells, each cell
// as the text the import assigns plus its kind.
//
// Texts are kept in one pool (shared strings once, however many cells use
// them) and only cells holding a value are stored, so a sparse or wide sheet
// costs what it holds. Rows between the column names and the last row holding
// a value are kept, blank ones without cells; rows after it do not exist.
// Cheap to move; copies share nothing and are rarely needed.
class SheetData {
public:
    // Column names: the header texts, an empty one named "F" + column number,
    // a repeated one with its column number appended.
    const QStringList& columnNames() const { return m_columnNames; }
    int columnCount() const { return int(m_columnNames.size()); }
    // The column whose name is `name`, compared after trimming both; -1 if none.
    int columnOf(QStringView name) const;

    // Data rows, the header not counted.
    int rowCount() const { return m_rowStart.empty() ? 0 : int(m_rowStart.size()) - 2; }
    // Empty text and CellKind::Empty outside the sheet or for an empty cell.
    QStringView textView(int row, int column) const;
    QString text(int row, int column) const { return textView(row, column).toString(); }
    CellKind kind(int row, int column) const;
    // Whether any cell of the row holds a non-blank text.
    bool rowHasValues(int row) const;

    // Memory held by the cells and their texts, in bytes.
    qint64 heldBytes() const;

    // The sheet as bytes and back, to carry it out of a reading process.
    // Reading checks every offset, so bytes that are no sheet give nothing.
    QByteArray toBytes() const;
    static std::optional<SheetData> fromBytes(QByteArrayView bytes);

private:
    friend class SheetBuilder;

    struct Cell {
        std::uint32_t offset; // into m_texts
        std::uint16_t length;
        std::uint16_t column;
        CellKind kind;
    };
    const Cell* findCell(int storedRow, int column) const;

    QString m_texts;
    std::vector<Cell> m_cells;
    // Start of each stored row in m_cells (row 0 = header), plus the end.
    std::vector<std::uint32_t> m_rowStart;
    QStringList m_columnNames;
};

} // namespace qz
