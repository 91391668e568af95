#pragma once

#include <QString>

namespace qz {

// Copies `from` to `to` through a temporary file beside `to`, renamed over
// it only once complete: a failure leaves whatever was at `to` untouched and
// no temporary behind. `durable` forces the copy to disk before it replaces
// the old file in one rename (stored attachments); otherwise (exports,
// viewing copies) the old file is removed once the copy is complete, and
// writing out is left to the system. A link at `to` is replaced, never
// followed.
bool copyFileReplacing(const QString& from, const QString& to, bool durable);

// The folder for this user's viewing copies under `tempDirectory`: made with
// mode 0700 when missing; empty when it cannot be made or what is there is
// not a directory of this user's own that only he may enter (a link counts
// as foreign).
QString ownViewingFolder(const QString& tempDirectory);

// The viewing copy's path for a stored title: only the title's name part,
// in the user's own folder; empty for a name that is no file name ("", ".",
// "..") or without the folder.
QString viewingCopyPath(const QString& tempDirectory, const QString& title);

} // namespace qz
