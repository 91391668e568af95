#pragma once

#include <QPoint>
#include <QSize>

namespace qz {

// Where a child window goes when it is shown: centred on the main window,
// rounded half to the even neighbour, its top at most 90 so that a small form
// opens near the menu, its left at least 2. A form tagged 10 was designed to
// fill the screen and goes to (-4, -4), past the frame.
QPoint childWindowPosition(int mainWindowHeight, int mainClientWidth, QSize formSize, int formTag);

// Whether a form shown with `mode` is made stay-on-top: every mode but 1,
// unless the form asks never to be, or already is.
bool makesStayOnTop(int mode, bool notTopShow, bool alreadyStayOnTop);

} // namespace qz
