/*
 * Walks every descendant widget of the form and sorts each into list or lookup, typed box, grid,
 * or other. It then asks inputMethodFor which name the widget gets. When a name comes back, it is
 * stored in the control's own input box if it has one, and always in the ImeName property, which
 * inputMethodNameOf reads back.
 */
#include "forms/QZSetFormUnit.h"

#include "forms/FormInputMethod.h"
#include "forms/QZComboUnit.h"
#include "forms/QZEditUnit.h"
#include "forms/QZListBoxUnit.h"
#include "forms/WidgetTag.h"

#include <QAbstractItemView>
#include <QTableView>

namespace qz {

namespace {

constexpr char kImeProperty[] = "ImeName";

// The box's own setting, for the controls that keep one.
QZInputBox* inputBoxOf(QWidget* w)
{
    if (auto* edit = qobject_cast<TQZEdit*>(w))
        return &edit->inputBox();
    if (auto* combo = qobject_cast<TQZComboBox*>(w))
        return &combo->inputBox();
    if (auto* list = qobject_cast<TQZListBox*>(w))
        return &list->inputBox();
    return nullptr;
}

ImeTarget targetOf(const QWidget* w, TEditTypes& type)
{
    // The type is reset so targets without an edit type report etString.
    type = TEditTypes::etString;
    // The order of these tests decides the class of a widget that matches more than one.
    if (qobject_cast<const TQZDBLookupComboBox*>(w) || qobject_cast<const TQZListBox*>(w))
        return ImeTarget::ListOrLookup;
    if (auto* edit = qobject_cast<const TQZEdit*>(w)) {
        type = edit->EditType();
        return ImeTarget::TypedBox;
    }
    if (auto* combo = qobject_cast<const TQZComboBox*>(w)) {
        type = combo->EditType();
        return ImeTarget::TypedBox;
    }
    if (qobject_cast<const QTableView*>(w))
        return ImeTarget::Grid;
    return ImeTarget::Other;
}

} // namespace

TQZSetForm::TQZSetForm(QWidget* form)
    : QObject(form)
    , m_form(form)
{
}

void TQZSetForm::ApplyInputMethod(const QString& name)
{
    // findChildren searches recursively, so controls nested in panels are included.
    for (QWidget* w : m_form->findChildren<QWidget*>()) {
        TEditTypes type = TEditTypes::etString;
        const std::optional<QString> given = inputMethodFor(targetOf(w, type), widgetTag(w), type, name);
        // No answer leaves the widget's earlier name untouched.
        if (!given)
            continue;
        if (QZInputBox* box = inputBoxOf(w))
            box->ImeName = *given;
        w->setProperty(kImeProperty, *given);
    }
}

QString inputMethodNameOf(const QWidget* control)
{
    // A null control or a missing property gives an empty string.
    return control ? control->property(kImeProperty).toString() : QString();
}

} // namespace qz
