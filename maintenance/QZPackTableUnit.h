#pragma once

namespace qz {

class Database;

// Packing after a backup: the database file is written anew without the
// space deleted rows left behind.
class TQZPackTable {
public:
    Database* DataBase = nullptr;

    // Closes every result set of DataBase, then rewrites the whole file
    // (VACUUM), which keeps every row of every table, SYS_BACK_TABLE's too.
    // Raises the engine's error when the file cannot be rewritten (another
    // connection reading, a full disk); the file then stays as it was.
    // A database on a server is left to the server, which keeps its own.
    void PackAllTables();
};

} // namespace qz
