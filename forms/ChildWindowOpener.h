#pragma once

#include <QString>

#include <functional>

class QObject;
class QWidget;

namespace qz {

class TQZMain;

// How a menu command opens its child window: a window of that name already
// open is brought forward and shown again; otherwise `create` makes the form
// (carrying its TQZChild), which is shown with ChildShowMode, freed on close
// and listed under "打开的窗口" with the command itself, so that choosing the
// entry repeats the command and so brings the window forward.
// Answers the form, or null when `create` made none.
QWidget* openChildWindow(TQZMain& main, const QString& formName, const QString& caption,
                         const std::function<QWidget*()>& create, std::function<void()> command,
                         QObject* commandOwner);

} // namespace qz
