/*
 * Keeps the main window's list of open child windows, which add() fills at the head, and turns
 * each child's show, hide and close message into a yes/no answer for the caller. Entries are found
 * by id with a linear scan; an unknown id changes nothing.
 */
#include "forms/ChildWindowList.h"

namespace qz {

std::optional<TChildForm> ChildWindowList::newest(const QString& formName) const
{
    // Because add() prepends, the first match is the most recently added window of that name.
    for (const TChildForm& entry : m_entries)
        if (entry.formName == formName)
            return entry;
    return std::nullopt;
}

bool ChildWindowList::anyShown() const
{
    for (const TChildForm& entry : m_entries)
        if (entry.shown)
            return true;
    return false;
}

void ChildWindowList::add(qint64 id, const QString& formName)
{
    m_entries.prepend({id, formName, true});
}

bool ChildWindowList::showMessage(qint64 id)
{
    const qsizetype i = indexOf(id);
    if (i < 0)
        return false;
    // Read before the flag is set. Afterwards at least this entry would be shown, so the answer
    // would always be false.
    const bool noneShownBefore = !anyShown();
    m_entries[i].shown = true;
    return noneShownBefore;
}

bool ChildWindowList::hideMessage(qint64 id)
{
    const qsizetype i = indexOf(id);
    if (i < 0)
        return false;
    m_entries[i].shown = false;
    return !anyShown();
}

bool ChildWindowList::closeMessage(qint64 id)
{
    const qsizetype i = indexOf(id);
    if (i < 0)
        return false;
    // Only the close message clears the busy flag; dropStale leaves it alone.
    m_busy = false;
    m_entries.removeAt(i);
    return true;
}

bool ChildWindowList::dropStale(qint64 id)
{
    const qsizetype i = indexOf(id);
    if (i < 0)
        return false;
    m_entries.removeAt(i);
    return true;
}

qsizetype ChildWindowList::indexOf(qint64 id) const
{
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        if (m_entries.at(i).id == id)
            return i;
    return -1;
}

} // namespace qz
