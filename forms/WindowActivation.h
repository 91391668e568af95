#pragma once

#include "common/WindowHandle.h"

class QWidget;

namespace qz {

// Restores the window when minimised, raises it and asks for the keyboard
// focus, so that a modal box shown next is seen on top of it. Whether the
// desktop grants the focus is its own decision.
void BringWindowForward(QWidget* window);

// Moves the window so that its frame sits in the middle of its screen's
// available area.
void centreOnScreen(QWidget* window);

// The handle core code carries for a window, and the window back.
WindowHandle handleOf(QWidget* window);
QWidget* widgetOf(WindowHandle handle);

} // namespace qz
