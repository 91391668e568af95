/*
 * Provides the system's line edits. Each forwards its focus and key events to its QZInputBox.
 * TQZDBEdit adds a field binding, and TQZMEdit uses the mask-edit family with the typed filter
 * off. On focus-in the Qt base runs first and the boxes follow; on focus-out the boxes go first,
 * the binding before the input box, and Qt last.
 */
#include "forms/QZEditUnit.h"

#include <QKeyEvent>

namespace qz {

// The plain edit is of the Edit family and filters keys by EditType.
TQZEdit::TQZEdit(QWidget* parent)
    : TQZEdit(parent, ImeBoxFamily::Edit, true)
{
}

TQZEdit::TQZEdit(QWidget* parent, ImeBoxFamily family, bool filtered)
    : QZControlWidget<QLineEdit>(parent)
    , m_input(this, this, family)
    , m_filtered(filtered)
{
}

void TQZEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    m_input.enter();
}

void TQZEdit::focusOutEvent(QFocusEvent* event)
{
    m_input.leave();
    QLineEdit::focusOutEvent(event);
}

void TQZEdit::keyPressEvent(QKeyEvent* event)
{
    // True means the key was refused or replaced, so QLineEdit never receives it.
    if (m_input.filterKey(event, m_filtered))
        return;
    QLineEdit::keyPressEvent(event);
}

TQZDBEdit::TQZDBEdit(QWidget* parent)
    : TQZEdit(parent)
    , QZDataAware(this, {[this] { return QLineEdit::text(); }, [this](const QString& t) { QLineEdit::setText(t); },
                       [this] { selectAll(); }})
{
    // textChanged fires for setText as well as for typing, so the binding hears both.
    connect(this, &QLineEdit::textChanged, &m_binding, &QZDBBinding::textEdited);
}

void TQZDBEdit::focusInEvent(QFocusEvent* event)
{
    TQZEdit::focusInEvent(event);
    m_binding.enter();
}

void TQZDBEdit::focusOutEvent(QFocusEvent* event)
{
    m_binding.leave();
    TQZEdit::focusOutEvent(event);
}

void TQZDBEdit::keyPressEvent(QKeyEvent* event)
{
    // The binding sees the key before the typed-character filter and QLineEdit do.
    if (m_binding.filterKey(event))
        return;
    TQZEdit::keyPressEvent(event);
}

// Filtering is off, so EditType never refuses or replaces a key here.
TQZMEdit::TQZMEdit(QWidget* parent)
    : TQZEdit(parent, ImeBoxFamily::MaskEdit, false)
{
}

} // namespace qz
