#include "forms/ChildKeyNavigation.h"

#include <QMetaMethod>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>
#include <QWidget>

namespace qz {

namespace {

// Grids and memos use the arrow keys themselves; the focus may sit on an
// inner part of them (a cell editor, the viewport).
template <class... Kinds>
bool isWithin(QWidget* focused, QWidget* form)
{
    for (QWidget* w = focused; w && w != form; w = w->parentWidget())
        if ((qobject_cast<Kinds*>(w) || ...))
            return true;
    return false;
}

bool isGridOrMemo(QWidget* focused, QWidget* form)
{
    return isWithin<QTableView, QPlainTextEdit, QTextEdit>(focused, form);
}

bool isMultiLine(QWidget* focused, QWidget* form)
{
    return isWithin<QPlainTextEdit, QTextEdit>(focused, form);
}

// The selection of a combo edit, which may take Enter for itself.
bool enterHandledByControl(QWidget* focused, QWidget* form)
{
    for (QWidget* w = focused; w && w != form; w = w->parentWidget()) {
        const int index = w->metaObject()->indexOfMethod("handleEnterKey()");
        if (index < 0)
            continue;
        bool handled = false;
        w->metaObject()->method(index).invoke(w, Qt::DirectConnection, Q_RETURN_ARG(bool, handled));
        return handled;
    }
    return false;
}

// QWidget keeps focusNextPrevChild protected; naming it through a derived
// class reaches the form's own override, tab order and focus proxies included.
struct TabOrder : QWidget {
    using QWidget::focusNextPrevChild;
};

void moveFocus(QWidget* form, bool next)
{
    (form->*&TabOrder::focusNextPrevChild)(next);
}

} // namespace

bool navigateByKey(QWidget* form, QWidget* focused, int key, TMoveOptions options)
{
    const bool enter = (key == Qt::Key_Return || key == Qt::Key_Enter) && options.testFlag(moEnter);
    const bool down = key == Qt::Key_Down && options.testFlag(moUpDn);
    const bool up = key == Qt::Key_Up && options.testFlag(moUpDn);
    if (!focused || !(enter || down || up))
        return false;
    if ((down || up) && isGridOrMemo(focused, form))
        return false;
    if (enter) {
        if (isMultiLine(focused, form))
            return false;
        if (enterHandledByControl(focused, form))
            return true;
    }
    moveFocus(form, !up);
    return true;
}

} // namespace qz
