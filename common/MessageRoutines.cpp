/*
 * Sends each message to the current port with the program's standard captions, looking the port up
 * anew on every call so an installed test port sees them all.
 */
#include "common/MessageRoutines.h"

#include "common/MessageCaptions.h"
#include "common/MessagePort.h"

namespace qz {

bool AskQuestion(const QString& text)
{
    // Only the Yes/No question gets the appended " ?".
    return currentMessagePort().askQuestion(warningCaption(), text + QStringLiteral(" ?"));
}

bool AskOkCancel(const QString& text)
{
    return currentMessagePort().askOkCancel(warningCaption(), text);
}

Answer AskYesNoCancel(const QString& text)
{
    return currentMessagePort().askYesNoCancel(warningCaption(), text);
}

void ShowErrorMessage(const QString& text)
{
    currentMessagePort().showError(errorCaption(), text);
}

void ShowWarningMessage(const QString& text)
{
    // A default WindowHandle is the null owner, so the port picks the active window.
    currentMessagePort().showWarning(warningCaption(), text, WindowHandle());
}

void ShowWarningMessageTo(WindowHandle owner, const QString& text)
{
    currentMessagePort().showWarning(warningCaption(), text, owner);
}

void showMessageList(const QStringList& lines, const QString& defaultFileName)
{
    if (lines.isEmpty())
        return;
    currentMessagePort().showMessageList(lines, defaultFileName);
}

} // namespace qz
