/*
 * Applies the folder chooser's rules to path text alone: trimming, adding a trailing slash, going
 * one level up, and testing containment, with '/' as the only separator.
 */
#include "forms/FolderChoice.h"

namespace qz {

bool isFolderChosen(const QString& shown)
{
    return !shown.trimmed().isEmpty();
}

QString chosenDirectory(const QString& shown)
{
    const QString folder = shown.trimmed();
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

QString folderAbove(const QString& folder)
{
    QString path = folder.trimmed();
    // Keeps at least one character, so "//" ends as "/". Example: "/home/user/" becomes
    // "/home/user", whose last slash at 5 gives "/home".
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return path; // not an absolute path: nothing above it is known
    if (slash == 0)
        return QStringLiteral("/");
    return path.left(slash);
}

bool isFolderWithin(const QString& folder, const QString& ancestor)
{
    if (folder == ancestor)
        return true;
    // The added slash keeps "/home/us" from counting as an ancestor of "/home/user".
    const QString prefix = ancestor.endsWith(QLatin1Char('/')) ? ancestor : ancestor + QLatin1Char('/');
    return folder.startsWith(prefix);
}

} // namespace qz
