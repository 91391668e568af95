#pragma once

#include "data/ResultSet.h"
#include "data/RowStream.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

namespace qz {

// The database name every query of the program names.
inline constexpr char kDatabaseName[] = "ZEdezaDareVeda";
// The alias the program looks for at start-up.
inline constexpr char kDefaultAlias[] = "razoVavu";

// One connection to the database, in the desktop dialect. Errors of the
// engine raise EngineError; the connection stays usable after them.
class Database {
public:
    virtual ~Database() = default;

    virtual QString directory() const = 0;
    virtual bool isOpen() const = 0;
    virtual void close() = 0;
    // Opens the same database again after close(); those holding this
    // connection keep it. Raises as opening did.
    virtual void reopen() = 0;

    // Runs a statement that returns rows. Parameters (":NAME") take their
    // values from `params` by name, converted by their column's declared kind.
    virtual std::unique_ptr<ResultSet> openQuery(const QString& statement,
                                                 const QVariantMap& params = {}) = 0;
    // Runs INSERT, UPDATE, DELETE or any other statement; answers the rows changed.
    virtual int execute(const QString& statement, const QVariantMap& params = {}) = 0;
    // Opens the rows of a statement for reading a chunk at a time (see RowStream).
    virtual std::unique_ptr<RowStream> openRowStream(const QString& statement,
                                                     const QVariantMap& params = {}) = 0;

    virtual QStringList tableNames() = 0;
    virtual void closeAllDataSets() = 0;
    virtual int openDataSetCount() const = 0;

    virtual void beginTransaction() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual bool inTransaction() const = 0;

    // Inside a transaction: keeps every other connection from writing `table`
    // (a table of the schema) until the transaction ends, so that a number
    // worked out from the rows already there stays free until it is saved.
    // Others still read meanwhile; one that writes waits, up to its busy wait.
    virtual void lockTableForWriting(const QString& table) = 0;

    // Writes a consistent copy of the whole database to `filePath`.
    virtual void snapshotTo(const QString& filePath) = 0;
};

// Begins a transaction; rolls it back on destruction unless committed.
class TransactionGuard {
public:
    explicit TransactionGuard(Database& db)
        : m_db(db)
    {
        m_db.beginTransaction();
    }
    ~TransactionGuard()
    {
        if (!m_done) {
            try {
                m_db.rollback();
            } catch (...) {
                // A failed rollback leaves SQLite to undo the transaction itself.
            }
        }
    }
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;

    void commit()
    {
        m_db.commit();
        m_done = true;
    }

private:
    Database& m_db;
    bool m_done = false;
};

} // namespace qz
