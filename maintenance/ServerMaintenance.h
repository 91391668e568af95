#pragma once

#include <QString>

namespace qz {

class Database;

// Whether the database lives on a server, whose own tools look after its
// files: repairing and packing are file operations of the desktop database.
bool maintainedByServer(const Database& db);

// What repair says on a server alias.
QString serverMaintainedText();

} // namespace qz
