/*
 * Shows a SheetData it does not own, reading each cell's text only when asked. setSheet resets the
 * model so views drop what they held; the sheet must outlive the pointer, or be replaced by null
 * first.
 */
#include "exchange/SheetTableModel.h"

namespace qz {

SheetTableModel::SheetTableModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void SheetTableModel::setSheet(const SheetData* sheet)
{
    beginResetModel();
    m_sheet = sheet;
    endResetModel();
}

int SheetTableModel::rowCount(const QModelIndex& parent) const
{
    // A table model has no children, so a valid parent gives 0; no sheet gives an empty grid.
    return parent.isValid() || !m_sheet ? 0 : m_sheet->rowCount();
}

int SheetTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_sheet ? 0 : m_sheet->columnCount();
}

QVariant SheetTableModel::data(const QModelIndex& index, int role) const
{
    if (!m_sheet || !index.isValid() || role != Qt::DisplayRole)
        return {};
    return m_sheet->text(index.row(), index.column());
}

QVariant SheetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!m_sheet || role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_sheet->columnNames().value(section);
    // Vertical titles number the data rows from 1.
    return section + 1;
}

} // namespace qz
