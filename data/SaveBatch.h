#pragma once

namespace qz {

class Database;

// Many saves as one unit of work (an import): while a batch is open every
// save of every query on the connection joins its transaction, each still
// written under its own savepoint, so a row that fails is undone alone and
// the rows saved before and after it stay. Saves keep all their rules and
// messages. A durable commit costs far more than a row; the batch commits
// when asked and at its end. Destroyed unfinished, it undoes what it has
// not committed.
class SaveBatch {
public:
    explicit SaveBatch(Database& db);
    ~SaveBatch();
    SaveBatch(const SaveBatch&) = delete;
    SaveBatch& operator=(const SaveBatch&) = delete;

    // Makes the rows saved so far durable and goes on with a new
    // transaction. False when the commit failed: the rows since the last
    // commit are then undone, and the batch goes on.
    bool commitSoFar();
    // Commits and ends the batch; false as commitSoFar.
    bool finish();

private:
    bool commit(bool goOn);

    Database& m_db;
    bool m_open = false;
};

} // namespace qz
