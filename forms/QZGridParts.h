#pragma once

#include <QStyledItemDelegate>
#include <QWidget>

namespace qz {

class TQZNDBGrid;

// The footer row under the grid's cells, one cell per shown column, lined
// up with the header and scrolled with the cells.
class GridFooter : public QWidget {
    Q_OBJECT

public:
    explicit GridFooter(TQZNDBGrid* grid);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TQZNDBGrid* m_grid;
};

// Cells: rounded numbers shown without trailing zeros, the focus colour on
// the current cell, and the form's own colours per cell.
class GridCellDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit GridCellDelegate(TQZNDBGrid* grid);

    // Public so that a cell's look can be read without painting it.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    TQZNDBGrid* m_grid;
};

} // namespace qz
