#include "forms/FormKeyRouter.h"

#include "forms/FormButtons.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>

namespace qz {

FormKeyRouter::FormKeyRouter(QWidget* form, FormFamily family)
    : QObject(form)
    , m_form(form)
    , m_family(family)
{
    // The form sees its keys first, whichever control has the focus.
    qApp->installEventFilter(this);
}

void FormKeyRouter::setButton(FormButton role, QAbstractButton* button)
{
    m_buttons.insert(role, button);
}

bool FormKeyRouter::pressKey(int key)
{
    const bool editing = isEditing && isEditing();
    const std::optional<FormButton> role = buttonForKey(m_family, key, editing);
    if (!role)
        return false;
    QAbstractButton* target = m_buttons.value(*role);
    auto* handler = dynamic_cast<ButtonHandler*>(target);
    if (!target || !handler
        || !keyPressesButton(target->isEnabled(), target->isVisibleTo(m_form), handler->hasHandler()))
        return false;
    handler->runHandler();
    return true;
}

// A key travels from the focused control up to the form; it is taken once,
// where it starts.
bool FormKeyRouter::isFormKey(QObject* watched) const
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != m_form)
        return false;
    QWidget* focused = QApplication::focusWidget();
    if (focused && focused->window() == m_form)
        return widget == focused;
    return true;
}

bool FormKeyRouter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !isFormKey(watched))
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    return pressKey(key->key());
}

} // namespace qz
