/*
 * Ties a box's text to a data-link field. The link's dataChanged shows the field and saves its
 * text for Esc. Typed text is written at once while the record can be modified, and keys that
 * would change the text are blocked outside editing. Leaving the box writes the field; a refusal
 * is reported and the focus is queued back to the box.
 */
#include "forms/QZDBBinding.h"

#include "forms/ApplicationErrorHandler.h"
#include "forms/QZInputBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

namespace qz {

QZDBBinding::QZDBBinding(QWidget* widget, Box box)
    : QObject(widget)
    , m_widget(widget)
    , m_box(std::move(box))
{
    connect(&m_link, &QZDataLink::dataChanged, this, &QZDBBinding::showField);
}

void QZDBBinding::showField()
{
    // m_showing blocks textEdited while the field is shown, which would otherwise write the shown
    // text straight back.
    m_showing = true;
    m_resetText = m_link.fieldText();
    m_box.show(m_resetText);
    m_showing = false;
}

void QZDBBinding::textEdited()
{
    if (m_showing || !m_link.canModify())
        return;
    try {
        m_link.updateRecord(m_box.text());
    } catch (const std::exception&) {
        // Half-typed ("12-"): the field keeps its last readable value until
        // the box is left, where the refusal is reported.
    }
}

bool QZDBBinding::filterKey(QKeyEvent* event)
{
    if (!m_link.isBound())
        return false;
    const bool modifiable = m_link.canModify();
    if (event->key() == Qt::Key_Escape) {
        if (!modifiable)
            return false;
        // Esc writes back the text saved on entering, on the last accepted leave or on the last
        // show, and then shows it again.
        m_link.updateRecord(m_resetText);
        showField();
        m_box.selectAll();
        event->accept();
        return true;
    }
    const bool changing = event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace
        || (event->key() == Qt::Key_Insert && event->modifiers() == Qt::ShiftModifier)
        || event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut);
    // A null character means the key types nothing.
    const QChar key = typedCharacter(event);
    // Records are edited through the edit button only: outside editing the
    // keys that would change the text do nothing.
    if ((changing || !key.isNull()) && !modifiable) {
        event->accept();
        return true;
    }
    // Characters that the field's kind does not accept are swallowed with a beep.
    if (!key.isNull() && !fieldAcceptsChar(m_link.fieldKind(), key)) {
        QApplication::beep();
        event->accept();
        return true;
    }
    return false;
}

void QZDBBinding::enter()
{
    if (m_link.isBound())
        m_resetText = m_link.fieldText();
}

bool QZDBBinding::leave()
{
    // Nothing is written when the record cannot be modified, and that counts as accepted.
    if (!m_link.canModify())
        return true;
    try {
        m_link.updateRecord(m_box.text());
        m_resetText = m_link.fieldText();
        return true;
    } catch (...) {
        QPointer<QWidget> widget = m_widget;
        // The focus is set on a zero timer, after the current focus change has finished. The
        // QPointer skips a widget deleted in the meantime.
        QTimer::singleShot(0, this, [widget] {
            if (widget)
                widget->setFocus(Qt::OtherFocusReason);
        });
        HandleApplicationError(std::current_exception());
        return false;
    }
}

} // namespace qz
