#include "forms/ChildFormMessages.h"

#include <atomic>

namespace qz {

qint64 ChildFormMessages::nextIdentifier()
{
    static std::atomic<qint64> last{0};
    return ++last;
}

// Queued, so that the main window handles a message after the child's own
// step (showing, closing) has finished, as posted window messages were.
void ChildFormMessages::postShow(qint64 id)
{
    QMetaObject::invokeMethod(this, [this, id] { emit QZShowFormMessage(id); }, Qt::QueuedConnection);
}

void ChildFormMessages::postHide(qint64 id)
{
    QMetaObject::invokeMethod(this, [this, id] { emit QZHideFormMessage(id); }, Qt::QueuedConnection);
}

void ChildFormMessages::postClose(qint64 id)
{
    QMetaObject::invokeMethod(this, [this, id] { emit QZCloseFormMessage(id); }, Qt::QueuedConnection);
}

ChildFormMessages& childFormMessages()
{
    static ChildFormMessages channel;
    return channel;
}

} // namespace qz
