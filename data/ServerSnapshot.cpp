/*
 * Copies all standard tables in either direction between a PostgreSQL database and a SQLite
 * desktop file. copyServerToDesktopFile builds a ".part" file, takes the schema from
 * schemaStatements and the rows from copyTable inside one read-only server snapshot, and renames
 * the file into place only after both commits. copyDesktopFileToServer reads the file read-only
 * and, in one server transaction, empties each table and reinserts its rows. Cell values pass
 * through typedServerCell and typedSqliteCell according to each column's kind.
 */
#include "data/ServerSnapshot.h"

#include "data/DatabaseSetup.h"
#include "data/PostgresSupport.h"
#include "data/SqliteDatabase.h"
#include "data/SqliteSupport.h"

#include <QFile>

#include <libpq-fe.h>
#include <sqlite3.h>

namespace qz {

namespace {

// The server side uses one cursor named qz_copy, which is only valid inside the caller's
// transaction. It must be closed before the next table declares the same name. Column order is the
// same in the SELECT and the INSERT, so column c binds to parameter c + 1.
void copyTable(pg_conn* server, sqlite3* file, const TableDef& table)
{
    QStringList names;
    QStringList marks;
    for (const ColumnDef& c : table.columns) {
        names.append(c.name);
        marks.append(QStringLiteral("?"));
    }
    const QString columns = names.join(QLatin1Char(','));
    const SqliteStatement insert = prepareStatement(
        file, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table.name, columns, marks.join(QLatin1Char(','))));
    runServer(server, QStringLiteral("DECLARE qz_copy NO SCROLL CURSOR FOR SELECT %1 FROM %2").arg(columns, table.name));
    while (true) {
        const PgResult chunk = runServer(server, QStringLiteral("FETCH FORWARD 2000 FROM qz_copy"));
        const int rows = PQntuples(chunk.get());
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < table.columns.size(); ++c) {
                const QVariant value = typedServerCell(chunk.get(), r, c, table.columns.at(c).kind);
                if (bindSqliteValue(insert.get(), c + 1, value) != SQLITE_OK)
                    throw sqliteError(file, table.name);
            }
            if (sqlite3_step(insert.get()) != SQLITE_DONE)
                throw sqliteError(file, table.name);
            // The reset lets the prepared insert run again; each row's binds overwrite the
            // previous row's.
            sqlite3_reset(insert.get());
        }
        // The loop stops only after a fetch returns no rows, so a table of 4000 rows takes three
        // fetches: 2000, 2000 and 0.
        if (rows == 0)
            break;
    }
    runServer(server, QStringLiteral("CLOSE qz_copy"));
}

} // namespace

void copyServerToDesktopFile(const QString& address, const QString& filePath)
{
    const PgConnection server = connectServer(address);
    const QString partPath = filePath + QStringLiteral(".part");
    // A stale ".part" left by an earlier run is removed, so the schema is built in an empty file.
    QFile::remove(partPath);
    try {
        sqlite3* file = openSqlite(sqliteFileUri(partPath, "rwc"), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                   partPath, 5000);
        // The closer is declared inside the try block, so the SQLite handle is closed before the
        // catch block deletes the ".part" file.
        const std::unique_ptr<sqlite3, int (*)(sqlite3*)> closer(file, sqlite3_close_v2);
        // REPEATABLE READ keeps every table's rows from the same snapshot, even while others write
        // to the server.
        runServer(server.get(), QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
        runSqlite(file, "BEGIN");
        for (const QString& statement : schemaStatements(SchemaDescription::standard()))
            runSqlite(file, statement.toUtf8().constData());
        for (const TableDef& table : SchemaDescription::standard().tables())
            copyTable(server.get(), file, table);
        runSqlite(file, "COMMIT");
        runServer(server.get(), QStringLiteral("COMMIT"));
    } catch (...) {
        QFile::remove(partPath);
        throw;
    }
    // The old file is removed first because QFile::rename fails when the target already exists.
    QFile::remove(filePath);
    if (!QFile::rename(partPath, filePath)) {
        QFile::remove(partPath);
        throw EngineError(EngineErrors::databaseUnavailable(QStringLiteral("不能写入文件 %1").arg(filePath)));
    }
}

void copyDesktopFileToServer(const QString& filePath, const QString& address)
{
    const PgConnection server = connectServer(address);
    // The file is opened before BEGIN, so a file that cannot be opened leaves nothing started on
    // the server.
    sqlite3* file = openSqlite(SqliteDatabase::readingUri(filePath), SQLITE_OPEN_READONLY, filePath, 5000);
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> closer(file, sqlite3_close_v2);
    runServer(server.get(), QStringLiteral("BEGIN"));
    try {
        for (const TableDef& table : SchemaDescription::standard().tables()) {
            // The DELETE and the inserts share the transaction begun above, so until COMMIT other
            // sessions still see the old rows.
            runServer(server.get(), QStringLiteral("DELETE FROM %1").arg(table.name));
            QStringList names;
            for (const ColumnDef& c : table.columns)
                names.append(c.name);
            QStringList placeholders;
            for (int i = 1; i <= names.size(); ++i)
                placeholders.append(QStringLiteral("$%1").arg(i));
            const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                       .arg(table.name, names.join(QLatin1Char(',')), placeholders.join(QLatin1Char(',')));
            const SqliteStatement rows = prepareStatement(
                file, QStringLiteral("SELECT %1 FROM %2").arg(names.join(QLatin1Char(',')), table.name));
            int stepped;
            // Stepping ends on anything other than SQLITE_ROW. SQLITE_DONE is the normal end; any
            // other code is raised as an error below.
            while ((stepped = sqlite3_step(rows.get())) == SQLITE_ROW) {
                QVariantList values;
                for (int c = 0; c < table.columns.size(); ++c)
                    values.append(typedSqliteCell(rows.get(), c, table.columns.at(c).kind));
                runServer(server.get(), insert, values, table.name);
            }
            if (stepped != SQLITE_DONE)
                throw sqliteError(file, table.name);
        }
        runServer(server.get(), QStringLiteral("COMMIT"));
    } catch (...) {
        PgResult(PQexec(server.get(), "ROLLBACK"));
        throw;
    }
}

} // namespace qz
