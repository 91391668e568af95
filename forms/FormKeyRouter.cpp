#include "forms/FormKeyRouter.h"

#include "forms/FormButtons.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>

namespace qz {

QWidget* popupOwner(QWidget* widget)
{
    QWidget* window = widget ? widget->window() : nullptr;
    while (window && window->windowType() == Qt::Popup && window->parentWidget())
        window = window->parentWidget()->window();
    return window;
}

bool isKeyOfWindow(QWidget* window, QObject* watched)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || popupOwner(widget) != window)
        return false;
    // The control a key is sent to is where it starts; on its way up the key
    // passes the controls that hold the focused one, which are not. A key the
    // controls leave alone ends at the window, which takes it as its own.
    QWidget* focused = QApplication::focusWidget();
    return !focused || widget == focused || widget == window || !widget->isAncestorOf(focused);
}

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

QAbstractButton* FormKeyRouter::buttonToPress(int key) const
{
    const bool editing = isEditing && isEditing();
    const std::optional<FormButton> role = buttonForKey(m_family, key, editing);
    if (!role)
        return nullptr;
    QAbstractButton* target = m_buttons.value(*role);
    auto* handler = dynamic_cast<ButtonHandler*>(target);
    if (!target || !handler
        || !keyPressesButton(target->isEnabled(), target->isVisibleTo(m_form), handler->hasHandler()))
        return nullptr;
    return target;
}

bool FormKeyRouter::mayPressKey(int key) const
{
    return buttonToPress(key) != nullptr;
}

bool FormKeyRouter::pressKey(int key)
{
    QAbstractButton* target = buttonToPress(key);
    if (!target)
        return false;
    dynamic_cast<ButtonHandler*>(target)->runHandler();
    return true;
}

bool FormKeyRouter::eventFilter(QObject* watched, QEvent* event)
{
    const bool override = event->type() == QEvent::ShortcutOverride;
    if ((!override && event->type() != QEvent::KeyPress) || !isKeyOfWindow(m_form, watched))
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    // A combo box opens its list on F4 and the open list keeps keys to
    // itself: the form's keys are claimed before either sees them.
    if (override) {
        if (!mayPressKey(key->key()))
            return false;
        event->accept();
        return true;
    }
    if (!mayPressKey(key->key()))
        return false;
    if (QWidget* popup = QApplication::activePopupWidget(); popup && popupOwner(popup) == m_form)
        popup->close();
    return pressKey(key->key());
}

} // namespace qz
