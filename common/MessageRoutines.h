#pragma once

#include "common/MessagePort.h"
#include "common/WindowHandle.h"

#include <QString>
#include <QStringList>

namespace qz {

// Every message of the program passes through these, so captions and the
// question's " ?" are the same everywhere. They go to the installed port.

// Yes/No question captioned "提示信息"; true exactly when Yes was pressed.
bool AskQuestion(const QString& text);
// OK/Cancel box captioned "提示信息", the text as given; true exactly when OK was pressed.
bool AskOkCancel(const QString& text);
// Yes/No/Cancel box captioned "提示信息", the text as given.
Answer AskYesNoCancel(const QString& text);
// OK box captioned "错误信息".
void ShowErrorMessage(const QString& text);
// OK box captioned "提示信息", owned by the active window.
void ShowWarningMessage(const QString& text);
// As ShowWarningMessage, owned by the given window, which is brought forward first.
void ShowWarningMessageTo(WindowHandle owner, const QString& text);

// The message list window, shown only when there is at least one line.
void showMessageList(const QStringList& lines, const QString& defaultFileName);

} // namespace qz
