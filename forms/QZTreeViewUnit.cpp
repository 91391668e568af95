/*
 * A tree widget with its header hidden. HookEvents, which acts only once, installs a delegate that
 * paints selected rows in SelectColor with white text and then hands each painted item to
 * OnCustomDrawItem. It also sends current-item changes to OnChange and expansions to OnExpanding.
 */
#include "forms/QZTreeViewUnit.h"

#include "common/ColorValue.h"

#include <QPainter>
#include <QStyledItemDelegate>

namespace qz {

namespace {

class SelectedNodeDelegate : public QStyledItemDelegate {
public:
    explicit SelectedNodeDelegate(TQZTreeView* tree)
        : QStyledItemDelegate(tree)
        , m_tree(tree)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem look = option;
        // The inactive colours are set too, so the selection keeps its colour when the tree loses
        // focus.
        if (option.state & QStyle::State_Selected) {
            look.palette.setColor(QPalette::Highlight, colorFromBgr(m_tree->SelectColor));
            look.palette.setColor(QPalette::HighlightedText, Qt::white);
            look.palette.setColor(QPalette::Inactive, QPalette::Highlight, colorFromBgr(m_tree->SelectColor));
            look.palette.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::white);
        }
        QStyledItemDelegate::paint(painter, look, index);
        // The callback runs after the default painting, so it draws on top, within the item's
        // rectangle.
        if (m_tree->OnCustomDrawItem)
            m_tree->OnCustomDrawItem(m_tree->itemFromIndex(index), painter, option.rect);
    }

private:
    TQZTreeView* m_tree;
};

} // namespace

TQZTreeView::TQZTreeView(QWidget* parent)
    : QTreeWidget(parent)
{
    setHeaderHidden(true);
}

void TQZTreeView::HookEvents()
{
    // The guard keeps a second call from adding another delegate and connecting the signals twice.
    if (m_hooked)
        return;
    m_hooked = true;
    setItemDelegate(new SelectedNodeDelegate(this));
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { currentChanged(item); });
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        if (OnExpanding)
            OnExpanding(item);
    });
}

void TQZTreeView::currentChanged(QTreeWidgetItem* item)
{
    // SuppressChange swallows exactly one change notice and then clears itself, so setting it just
    // before a change made by code keeps OnChange quiet.
    if (SuppressChange) {
        SuppressChange = false;
        return;
    }
    if (OnChange)
        OnChange(item);
}

} // namespace qz
