#pragma once

#include <QString>

namespace qz {

// Writes every row of the server database `address` names, as of one moment
// (one REPEATABLE READ transaction), into a new desktop database file at
// `filePath`, with the same schema. The file appears only once complete.
// Raises EngineError on failure, leaving no file behind.
void copyServerToDesktopFile(const QString& address, const QString& filePath);

// Replaces every row of the server database `address` names with the rows
// of the desktop database file at `filePath`, in one transaction: on failure
// the server keeps the rows it had. Raises EngineError.
void copyDesktopFileToServer(const QString& filePath, const QString& address);

} // namespace qz
