#pragma once

#include "common/MessagePort.h"

namespace qz {

// Modal boxes that stay on top, owned by the active window (or the given
// one, brought forward first); without a window they have no parent.
class GuiMessagePort final : public MessagePort {
public:
    void showWarning(const QString& caption, const QString& text, WindowHandle owner) override;
    void showError(const QString& caption, const QString& text) override;
    bool askQuestion(const QString& caption, const QString& text) override;
    bool askOkCancel(const QString& caption, const QString& text) override;
    Answer askYesNoCancel(const QString& caption, const QString& text) override;
    void showMessageList(const QStringList& lines, const QString& defaultFileName) override;
};

} // namespace qz
