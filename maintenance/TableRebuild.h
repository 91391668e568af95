#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

struct sqlite3;

namespace qz {

// What the check of one table found: SQLite's own words, empty when the
// table and its indexes are sound.
struct TableCheck {
    QString table;
    QStringList problems;

    bool sound() const { return problems.isEmpty(); }
};

// The check and rebuild of the tables of one database file. The file is
// only read: a rebuild writes a new file elsewhere, which the caller swaps in.
class TableRebuild {
public:
    // Opens the database file of `databaseDirectory` for reading; raises
    // EngineError when it cannot be opened or its table list cannot be read.
    explicit TableRebuild(const QString& databaseDirectory);
    ~TableRebuild();
    TableRebuild(const TableRebuild&) = delete;
    TableRebuild& operator=(const TableRebuild&) = delete;

    // Every table of the file, in name order.
    const QStringList& tableNames() const { return m_tables; }

    // PRAGMA integrity_check limited to the table and its indexes; a check
    // that cannot even run counts as damage and gives its error.
    TableCheck checkTable(const QString& table);
    // Whether the file as a whole passes integrity_check: pages left out
    // of every tree or used twice are damage no single table shows.
    bool fileSound();

    // Writes a new database file at `targetFile` from the stored definitions
    // (tables, indexes, then the rest): a sound table copied whole, one named
    // in `damaged` refilled row by row from its own b-tree (key order, or
    // rowid order for the table without key), never through an index, whose
    // pages may be the damaged ones. Answers the lines for what could not be
    // saved: rows the new table refused, with their keys, and scans the
    // damage stopped early, with the rows saved. The new file is written as
    // targetFile + ".part", must pass integrity_check and is then renamed;
    // raises EngineError otherwise, leaving no file behind.
    // `tableDone` is called after each table is filled.
    QStringList rebuildInto(const QString& targetFile, const QSet<QString>& damaged,
                            const std::function<void()>& tableDone = {});

    // Closes the file; a later call on this object fails.
    void close();

private:
    QString m_path;
    sqlite3* m_db = nullptr;
    QStringList m_tables;
};

// The separator between the collected lines of two tables.
QString repairLineSeparator();

} // namespace qz
