/*
 * Paints the grid's footer row and styles its cells. The footer draws a top rule, then one cell
 * for each shown column at the header's position in the viewport, with a right-hand separator and
 * the grid's footer text. The delegate starts from Qt's default style, rounds the text of
 * described columns and picks the cell's background: the model's brush or the palette base, or the
 * focus colour on the current cell. OnApplyCellAttr may then adjust the colours, and the colours
 * it leaves are the ones applied.
 */
#include "forms/QZGridParts.h"

#include "common/ColorValue.h"
#include "forms/QZNDBGridUnit.h"
#include "data/QZQueryModel.h"
#include "data/QZQueryUnit.h"

#include <QHeaderView>
#include <QPainter>

namespace qz {

GridFooter::GridFooter(TQZNDBGrid* grid)
    : QWidget(grid)
    , m_grid(grid)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
}

void GridFooter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(0, 0, width(), 0);
    const QHeaderView* header = m_grid->horizontalHeader();
    // sectionViewportPosition already follows horizontal scrolling. Adding the viewport's x minus
    // the footer's x aligns footer cells with the cells: with the viewport at 20 and the footer at
    // 0, every column shifts right by 20.
    const int offset = m_grid->viewport()->x() - x();
    painter.setPen(palette().color(QPalette::ButtonText));
    for (int column = 0; column < header->count(); ++column) {
        if (header->isSectionHidden(column))
            continue;
        const QString text = m_grid->footerText(column);
        const int left = offset + header->sectionViewportPosition(column);
        // The cell starts at y 1, below the top rule, and spans the column's width.
        const QRect cell(left, 1, header->sectionSize(column), height() - 1);
        painter.setPen(palette().color(QPalette::Mid));
        // The separator is drawn even when the column has no footer text.
        painter.drawLine(cell.right(), cell.top(), cell.right(), cell.bottom());
        if (text.isEmpty())
            continue;
        painter.setPen(palette().color(QPalette::ButtonText));
        const Qt::Alignment align = m_grid->footerRightAligned(column) ? Qt::AlignRight : Qt::AlignLeft;
        // The text is inset 3 pixels on the left and 4 on the right, and centred vertically.
        painter.drawText(cell.adjusted(3, 0, -4, 0), int(align | Qt::AlignVCenter), text);
    }
}

GridCellDelegate::GridCellDelegate(TQZNDBGrid* grid)
    : QStyledItemDelegate(grid)
    , m_grid(grid)
{
}

void GridCellDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // Only columns with a field description get their text rounded; the rest keep Qt's text.
    if (const TFieldsData* description = m_grid->descriptionOfColumn(index.column()))
        option->text = roundedCellText(*description, option->text);
    // Whole-row selection is checked under the root parent, so selected reflects the row, not the
    // single cell.
    const bool selected = m_grid->selectionModel() && m_grid->selectionModel()->isRowSelected(index.row(), {});
    QColor background = option->backgroundBrush.style() != Qt::NoBrush ? option->backgroundBrush.color()
                                                                       : option->palette.color(QPalette::Base);
    QColor text = option->palette.color(QPalette::Text);
    // The focus colour marks only the current cell, and only while the grid has focus and
    // FocusColorChange is on.
    if (m_grid->FocusColorChange && m_grid->hasFocus() && index == m_grid->currentIndex())
        background = colorFromBgr(m_grid->ColorOnFocus);
    if (m_grid->OnApplyCellAttr) {
        const QZQueryModel* model = m_grid->queryModel();
        // With no model, or a column not tied to a field, the field is -1 and the handler gets an
        // empty name.
        const int field = model ? model->fieldOfColumn(index.column()) : -1;
        const QString name = field >= 0 && m_grid->dataSet() ? m_grid->dataSet()->field(field).name : QString();
        m_grid->OnApplyCellAttr(name, index.row(), selected, background, text);
    }
    option->backgroundBrush = background;
    option->palette.setColor(QPalette::Text, text);
}

} // namespace qz
