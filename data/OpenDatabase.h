#pragma once

#include "data/Database.h"

#include <memory>

namespace qz {

// The connection for what an alias names: a server address (see
// ServerAddress.h) or the folder of a desktop database. Raises EngineError
// 10770 when it cannot be opened.
std::unique_ptr<Database> openDatabase(const QString& target);

} // namespace qz
