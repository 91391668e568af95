/*
 * Brings a top-level window forward, centres a window on its screen, and converts between widgets
 * and the WindowHandle that core code carries.
 */
#include "forms/WindowActivation.h"

#include <QScreen>

#include <QWidget>

namespace qz {

void BringWindowForward(QWidget* window)
{
    if (!window)
        return;
    // Works on the top-level window, so any child widget may be passed.
    QWidget* topLevel = window->window();
    // Only the minimised bit is cleared, so a maximised state survives.
    if (topLevel->windowState() & Qt::WindowMinimized)
        topLevel->setWindowState(topLevel->windowState() & ~Qt::WindowMinimized);
    topLevel->raise();
    topLevel->activateWindow();
}

WindowHandle handleOf(QWidget* window)
{
    return WindowHandle(window);
}

QWidget* widgetOf(WindowHandle handle)
{
    // Handles are only ever made by handleOf, from a QWidget pointer.
    return static_cast<QWidget*>(handle.pointer());
}

void centreOnScreen(QWidget* window)
{
    if (const QScreen* s = window->screen()) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(s->availableGeometry().center());
        window->move(frame.topLeft());
    }
}

} // namespace qz
