#pragma once

#include "common/MessagePort.h"

#include <QList>

namespace qz {

// Holds the warnings and errors raised while a progress window is up and
// shows them, in order, once it is gone, so no box stands behind or over a
// window about to close. Questions need their answer now and pass through.
// Declared before the progress component, it outlives it and shows what it
// held as the scope ends, also when the work ended in an exception.
class HeldMessages final : public MessagePort {
public:
    HeldMessages();
    ~HeldMessages() override;
    HeldMessages(const HeldMessages&) = delete;
    HeldMessages& operator=(const HeldMessages&) = delete;

    // Puts the previous port back and shows what was held. Idempotent.
    void release();

    void showWarning(const QString& caption, const QString& text, WindowHandle owner) override;
    void showError(const QString& caption, const QString& text) override;
    bool askQuestion(const QString& caption, const QString& text) override;
    bool askOkCancel(const QString& caption, const QString& text) override;
    Answer askYesNoCancel(const QString& caption, const QString& text) override;
    void showMessageList(const QStringList& lines, const QString& defaultFileName) override;

private:
    struct Held {
        enum class Kind { Warning, Error, List } kind;
        QString caption;
        QString text;
        WindowHandle owner;
        QStringList lines;
    };

    MessagePort* m_previous;
    bool m_released = false;
    QList<Held> m_held;
};

} // namespace qz
