#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace qz {

// One open child window as the main window knows it.
struct TChildForm {
    qint64 id = -1;
    QString formName;
    bool shown = true;

    bool operator==(const TChildForm&) const = default;
};

// The open child windows, newest first, and the busy flag of the long
// commands (backup, restore). The main window's framework component applies
// the child windows' messages here and does what the answers ask on screen.
class ChildWindowList {
public:
    const QList<TChildForm>& entries() const { return m_entries; }
    bool isEmpty() const { return m_entries.isEmpty(); }
    bool contains(qint64 id) const { return indexOf(id) >= 0; }
    std::optional<TChildForm> newest(const QString& formName) const;
    bool anyShown() const;

    // A new entry, shown, at the head of the list.
    void add(qint64 id, const QString& formName);

    // The show message: true when the entry exists and none was shown
    // before, so that panels kept out of a child's way are hidden now.
    bool showMessage(qint64 id);
    // The hide message: true when the entry exists and no entry is shown
    // any more, so that hidden panels come back.
    bool hideMessage(qint64 id);
    // The close message: the entry leaves the list and the busy flag is
    // cleared. False for an unknown id, which changes nothing.
    bool closeMessage(qint64 id);
    // An entry whose window is gone without its close message; the busy
    // flag stays as it is.
    bool dropStale(qint64 id);

    bool busy() const { return m_busy; }
    void setBusy(bool on) { m_busy = on; }

private:
    qsizetype indexOf(qint64 id) const;

    QList<TChildForm> m_entries;
    bool m_busy = false;
};

} // namespace qz
