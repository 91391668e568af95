/*
 * Gives every MessagePort default OK/Cancel and Yes/No/Cancel answers by asking its Yes/No
 * question, and keeps one process-wide installed port with a logging fallback behind it.
 * currentMessagePort reads the installed pointer on each call, so a port swapped in takes effect
 * with the next message.
 */
#include "common/MessagePort.h"

#include <QDebug>

namespace qz {

MessagePort::~MessagePort() = default;

bool MessagePort::askOkCancel(const QString& caption, const QString& text)
{
    return askQuestion(caption, text);
}

Answer MessagePort::askYesNoCancel(const QString& caption, const QString& text)
{
    return askQuestion(caption, text) ? Answer::Yes : Answer::No;
}

namespace {

// Without a screen there is nobody to ask: log and take the cautious answer.
class LoggingMessagePort final : public MessagePort {
public:
    void showWarning(const QString& caption, const QString& text, WindowHandle) override
    {
        qWarning().noquote() << caption << text;
    }
    void showError(const QString& caption, const QString& text) override
    {
        qCritical().noquote() << caption << text;
    }
    bool askQuestion(const QString& caption, const QString& text) override
    {
        qWarning().noquote() << caption << text << "-> No";
        // Because askOkCancel and askYesNoCancel fall back to this question here, they answer
        // false and Answer::No too.
        return false;
    }
    void showMessageList(const QStringList& lines, const QString&) override
    {
        for (const QString& line : lines)
            qWarning().noquote() << line;
    }
};

LoggingMessagePort g_fallbackPort;
MessagePort* g_installedPort = nullptr;

} // namespace

MessagePort& currentMessagePort()
{
    return g_installedPort ? *g_installedPort : g_fallbackPort;
}

MessagePort* installMessagePort(MessagePort* port)
{
    MessagePort* previous = g_installedPort;
    // The pointer is not owned here; passing nullptr brings the fallback back.
    g_installedPort = port;
    return previous;
}

} // namespace qz
