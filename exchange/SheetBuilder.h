#pragma once

#include "exchange/SheetData.h"

#include <QByteArrayView>
#include <QStringView>

namespace qz {

// Sheet limits: the legacy format's rows, the newer one's columns and cell
// text, and what one sheet may hold in memory.
constexpr int kMaxSheetRows = 65536;        // rows from the column names to the last value
constexpr int kMaxSheetColumns = 16384;     // column XFD
constexpr int kMaxSheetRowNumber = 1048576; // the last row a workbook can address
constexpr int kMaxCellText = 32767;
constexpr qint64 kMaxSheetBytes = 256LL * 1024 * 1024;

// Collects the cells of one sheet as a reader meets them, row by row, and
// enforces the limits (throwing WorkbookDamage). Rows are numbered as the
// file numbers them, from 0; leading rows without values are skipped, the
// first row holding a value becomes the column names.
class SheetBuilder {
public:
    SheetBuilder();

    // Puts a text into the pool once, for cells that share it (shared strings).
    struct Pooled {
        std::uint32_t offset = 0;
        std::uint16_t length = 0;
    };
    Pooled pool(QStringView text);

    // Rows come in increasing order; a row number going back is damage.
    void beginRow(int row);
    // A cell of the current row; an empty text is no value and is not kept.
    void addCell(int column, CellKind kind, QStringView text);
    void addPooledCell(int column, CellKind kind, Pooled text);
    // A cell whose text is plain ASCII, such as the digits of a number.
    void addLatin1Cell(int column, CellKind kind, QByteArrayView text);
    void endRow();

    // The sheet, with column names made. The builder is spent afterwards.
    SheetData finish();

private:
    void checkColumn(int column) const;
    void checkBytes() const;
    void store(int column, CellKind kind, Pooled text);
    void tidyRow(std::size_t from);

    SheetData m_sheet;
    int m_row = -1;         // the row being read
    int m_firstRow = -1;    // file row of the column names
    int m_storedRows = 0;   // rows kept so far, header included
    std::size_t m_rowCells = 0; // first cell of the current row
    bool m_rowOrdered = true;
    int m_lastColumn = -1;
    int m_columns = 0;
};

} // namespace qz
