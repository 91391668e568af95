#pragma once

#include <QObject>

namespace qz {

// The notifications between child windows and the main window: a child
// posts that it is shown, hidden or closed, and the main window's framework
// component hears it once the posting step has finished. Each child window
// is named by an identifier of its own, never by a window pointer, so a
// message about a window already gone is harmless.
class ChildFormMessages : public QObject {
    Q_OBJECT
public:
    // An identifier no other form of this run has had.
    static qint64 nextIdentifier();
    static constexpr qint64 kNoIdentifier = -1;

    void postShow(qint64 id);
    void postHide(qint64 id);
    void postClose(qint64 id);

signals:
    void QZShowFormMessage(qint64 id);
    void QZHideFormMessage(qint64 id);
    void QZCloseFormMessage(qint64 id);
};

// The one channel of the run.
ChildFormMessages& childFormMessages();

} // namespace qz
