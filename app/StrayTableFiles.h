#pragma once

#include <QStringList>

namespace qz {

// Table files left in the program's root folder by an old installation or
// an interrupted restore ("QZ_CLIENT_TABLE.DB", "SYS_USER_TABLE.MB" …) are
// removed at start; SYS_BACK_TABLE.DB is kept. Only files named after the
// system's own tables go: a user's "notes.db" there is none of ours.
// Answers the names removed.
QStringList removeStrayTableFiles(const QString& rootDirectory);

} // namespace qz
