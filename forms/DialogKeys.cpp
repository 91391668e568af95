#include "forms/DialogKeys.h"

#include "forms/ChildKeyNavigation.h"
#include "forms/FormKeyRouter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>

namespace qz {

DialogKeys::DialogKeys(QWidget* window)
    : QObject(window)
    , m_window(window)
{
    qApp->installEventFilter(this);
}

void DialogKeys::bind(int key, QAbstractButton* button)
{
    m_buttons.insert(key, button);
}

QAbstractButton* DialogKeys::buttonOfKey(int key, Qt::KeyboardModifiers modifiers) const
{
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier))
        return nullptr;
    QAbstractButton* button = m_buttons.value(key);
    if (!button || !button->isEnabled() || !button->isVisibleTo(m_window))
        return nullptr;
    return button;
}

bool DialogKeys::eventFilter(QObject* watched, QEvent* event)
{
    const bool override = event->type() == QEvent::ShortcutOverride;
    if ((!override && event->type() != QEvent::KeyPress) || !isKeyOfWindow(m_window, watched))
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (QAbstractButton* button = buttonOfKey(key->key(), key->modifiers())) {
        // The override is claimed so that no shortcut and no open list takes
        // the key; the press that follows clicks the button.
        event->accept();
        if (override)
            return true;
        if (QWidget* popup = QApplication::activePopupWidget(); popup && popupOwner(popup) == m_window)
            popup->close();
        button->click();
        return true;
    }
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (override || !enter || !m_enterMovesOn || key->modifiers() != Qt::NoModifier)
        return false;
    // A window that is not active has no focus of its own: the control the
    // key was sent to stands for it.
    QWidget* focused = QApplication::focusWidget();
    if (!focused || popupOwner(focused) != m_window)
        focused = qobject_cast<QWidget*>(watched);
    if (!focused || qobject_cast<QAbstractButton*>(focused) || QApplication::activePopupWidget())
        return false;
    return navigateByKey(m_window, focused, key->key(), moEnter);
}

} // namespace qz
