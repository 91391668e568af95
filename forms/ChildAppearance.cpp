/*
 * Applies a form's appearance settings in one pass. Queries get the SQL dialect and data sources
 * the browse and edit colours. Then each descendant widget is classified by its Qt class and
 * styled by kind and Tag. Widgets nested inside a classified control are skipped, so a combo's
 * line edit keeps what its owner was given. Tag 100 inputs that are not QZControls get a
 * FocusColouring child, which swaps the background as focus comes and goes.
 */
#include "forms/ChildAppearance.h"

#include "common/ColorValue.h"
#include "forms/WidgetTag.h"
#include "data/QZControl.h"
#include "data/QZDataSourceUnit.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>
#include <QTreeView>

namespace qz {

namespace {

constexpr int kKeepSizeTag = 10;
constexpr int kReadOnlyLookTag = 3;
constexpr int kInputTag = 100;

enum class Kind { Other, Label, Tree, Grid, Input };

// List views are classed as inputs, not as grids.
Kind kindOf(const QWidget* w)
{
    if (qobject_cast<const QTableView*>(w))
        return Kind::Grid;
    if (qobject_cast<const QTreeView*>(w))
        return Kind::Tree;
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w)
        || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QListView*>(w))
        return Kind::Input;
    if (qobject_cast<const QLabel*>(w))
        return Kind::Label;
    return Kind::Other;
}

// Line edits inside combo boxes, views inside pop-ups and the like belong to
// the control around them, which has been styled already.
bool isInnerPart(const QWidget* w, const QWidget* form)
{
    // The walk stops below the form. Any classified ancestor, or a text edit, makes the widget an
    // inner part.
    for (const QWidget* p = w->parentWidget(); p && p != form; p = p->parentWidget())
        if (kindOf(p) != Kind::Other || qobject_cast<const QPlainTextEdit*>(p) || qobject_cast<const QTextEdit*>(p))
            return true;
    return false;
}

void setBackground(QWidget* w, quint32 bgr)
{
    // A QZControl takes the colour through its own setter. Other widgets get the Base role, and a
    // combo box the Button role as well.
    if (auto* control = dynamic_cast<QZControl*>(w)) {
        control->setColor(bgr);
        return;
    }
    QPalette palette = w->palette();
    // The number is $00BBGGRR, so 0x000000FF holds red in its low byte.
    palette.setColor(QPalette::Base, colorFromBgr(bgr));
    if (qobject_cast<QComboBox*>(w))
        palette.setColor(QPalette::Button, colorFromBgr(bgr));
    w->setPalette(palette);
}

void setStandardFont(QWidget* w)
{
    QFont font = standardFormFont();
    // Tag 10 keeps its own point size but still takes the standard family.
    if (widgetTag(w) == kKeepSizeTag)
        font.setPointSizeF(w->font().pointSizeF());
    w->setFont(font);
}

constexpr char kFocusColouringName[] = "qz_focusColouring";

// A plain input of Tag 100 takes the focus colour while it has the focus;
// the system's own controls do this themselves.
class FocusColouring : public QObject {
public:
    // As a child of the input, the filter is destroyed along with it.
    FocusColouring(QWidget* input, quint32 normal, quint32 focused)
        : QObject(input)
        , m_normal(normal)
        , m_focused(focused)
    {
        setObjectName(QLatin1String(kFocusColouringName));
        input->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn)
            setBackground(static_cast<QWidget*>(watched), m_focused);
        else if (event->type() == QEvent::FocusOut)
            setBackground(static_cast<QWidget*>(watched), m_normal);
        // Returning false lets the input still handle its own focus events.
        return false;
    }

private:
    quint32 m_normal;
    quint32 m_focused;
};

void styleInput(QWidget* w, const ChildAppearance& look)
{
    setStandardFont(w);
    const int tag = widgetTag(w);
    if (tag == kInputTag) {
        if (auto* control = dynamic_cast<QZControl*>(w)) {
            control->setColor(look.editColor);
            control->setFocusColor(look.colorOnFocus);
        } else {
            // The current focus picks the starting colour, since the filter reacts only to later
            // focus changes.
            setBackground(w, w->hasFocus() ? look.colorOnFocus : look.editColor);
            // A filter from an earlier apply is deleted first, so applying twice does not stack
            // two filters.
            delete w->findChild<QObject*>(QLatin1String(kFocusColouringName), Qt::FindDirectChildrenOnly);
            new FocusColouring(w, look.editColor, look.colorOnFocus);
        }
        return;
    }
    // Other inputs take the label colour for Tag 3 and the browse colour for every other tag.
    setBackground(w, tag == kReadOnlyLookTag ? look.labelColor : look.color);
}

void styleGrid(QTableView* grid, const ChildAppearance& look)
{
    setBackground(grid, look.color);
    grid->viewport()->setCursor(Qt::PointingHandCursor);
    // A Tag 100 grid selects whole rows and keeps its own font, because the return skips the
    // standard one.
    if (widgetTag(grid) == kInputTag) {
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        return;
    }
    setStandardFont(grid);
}

void styleWidget(QWidget* w, const ChildAppearance& look)
{
    switch (kindOf(w)) {
    case Kind::Label:
        // Only labels with Tag 0 take the standard font; other labels are left alone.
        if (widgetTag(w) == 0)
            setStandardFont(w);
        break;
    case Kind::Tree:
        setStandardFont(w);
        setBackground(w, look.color);
        break;
    case Kind::Grid:
        styleGrid(static_cast<QTableView*>(w), look);
        break;
    case Kind::Input:
        styleInput(w, look);
        break;
    case Kind::Other:
        break;
    }
}

} // namespace

QFont standardFormFont()
{
    return QFont(QStringLiteral("宋体"), 9);
}

void applyChildAppearance(QWidget* form, const ChildAppearance& look)
{
    for (TQZQuery* query : form->findChildren<TQZQuery*>())
        query->setSqlType(look.sqlType);
    for (TQZDataSource* source : form->findChildren<TQZDataSource*>()) {
        source->BrowseColor = look.color;
        source->EditColor = look.editColor;
    }
    for (QWidget* w : form->findChildren<QWidget*>())
        if (!isInnerPart(w, form))
            styleWidget(w, look);
}

} // namespace qz
