#pragma once

#include "common/WindowHandle.h"

#include <QString>
#include <QStringList>

namespace qz {

// The answer to a question that can also be called off.
enum class Answer { Yes, No, Cancel };

// The one way core code talks to the person: the windows layer shows modal
// boxes, tests record what would have been shown and answer from a script.
// Captions and texts arrive complete; a port only presents them.
class MessagePort {
public:
    virtual ~MessagePort();

    // A null owner means the application's active window owns the box.
    virtual void showWarning(const QString& caption, const QString& text, WindowHandle owner) = 0;
    virtual void showError(const QString& caption, const QString& text) = 0;
    // True exactly when the person answered Yes.
    virtual bool askQuestion(const QString& caption, const QString& text) = 0;
    // True exactly when the person pressed OK (the box offers OK and Cancel).
    // A port that cannot offer those buttons asks its Yes/No question.
    virtual bool askOkCancel(const QString& caption, const QString& text);
    // A long list of messages the person may save as a text file.
    virtual void showMessageList(const QStringList& lines, const QString& defaultFileName) = 0;
    // Yes, No or Cancel. A port that cannot offer Cancel asks its Yes/No question.
    virtual Answer askYesNoCancel(const QString& caption, const QString& text);
};

// The installed port; a fallback that only logs when none is installed, so
// that a message raised before start-up (or in a tool) is never lost silently.
MessagePort& currentMessagePort();

// Installs a port and answers the one it replaces (nullptr: the fallback).
MessagePort* installMessagePort(MessagePort* port);

// Installs a port for one scope and puts the previous one back.
class ScopedMessagePort {
public:
    explicit ScopedMessagePort(MessagePort& port)
        : m_previous(installMessagePort(&port))
    {
    }
    ~ScopedMessagePort() { installMessagePort(m_previous); }
    ScopedMessagePort(const ScopedMessagePort&) = delete;
    ScopedMessagePort& operator=(const ScopedMessagePort&) = delete;

private:
    MessagePort* m_previous;
};

} // namespace qz
