/*
 * Implements a message port that queues warnings, errors and message lists while it is installed,
 * and replays them through the previous port on release. Construction installs it and remembers
 * the port it replaced. Release, at the latest from the destructor, reinstalls that port before
 * replaying, so the replayed calls reach it rather than the queue. Questions briefly reinstall the
 * previous port to get their answer at once.
 */
#include "common/HeldMessages.h"

namespace qz {

HeldMessages::HeldMessages()
    : m_previous(installMessagePort(this))
{
}

HeldMessages::~HeldMessages()
{
    release();
}

void HeldMessages::release()
{
    // The flag keeps a second release, such as the destructor's after an explicit call, from
    // installing the remembered port again over whatever is current by then.
    if (m_released)
        return;
    m_released = true;
    installMessagePort(m_previous);
    MessagePort& port = currentMessagePort();
    for (const Held& h : std::as_const(m_held)) {
        switch (h.kind) {
        case Held::Kind::Warning:
            port.showWarning(h.caption, h.text, h.owner);
            break;
        case Held::Kind::Error:
            port.showError(h.caption, h.text);
            break;
        case Held::Kind::List:
            port.showMessageList(h.lines, h.text);
            break;
        }
    }
    m_held.clear();
}

void HeldMessages::showWarning(const QString& caption, const QString& text, WindowHandle owner)
{
    m_held.append({Held::Kind::Warning, caption, text, owner, {}});
}

void HeldMessages::showError(const QString& caption, const QString& text)
{
    m_held.append({Held::Kind::Error, caption, text, {}, {}});
}

bool HeldMessages::askQuestion(const QString& caption, const QString& text)
{
    installMessagePort(m_previous);
    const bool yes = currentMessagePort().askQuestion(caption, text);
    installMessagePort(this);
    return yes;
}

bool HeldMessages::askOkCancel(const QString& caption, const QString& text)
{
    installMessagePort(m_previous);
    const bool ok = currentMessagePort().askOkCancel(caption, text);
    installMessagePort(this);
    return ok;
}

Answer HeldMessages::askYesNoCancel(const QString& caption, const QString& text)
{
    installMessagePort(m_previous);
    const Answer answer = currentMessagePort().askYesNoCancel(caption, text);
    installMessagePort(this);
    return answer;
}

void HeldMessages::showMessageList(const QStringList& lines, const QString& defaultFileName)
{
    m_held.append({Held::Kind::List, {}, defaultFileName, {}, lines});
}

} // namespace qz
