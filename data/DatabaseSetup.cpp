/*
 * Creates the delivered SQLite database and the installation around it. schemaStatements turns
 * each table description into CREATE TABLE and CREATE INDEX text through columnDefinition.
 * buildDatabaseFile runs that text, the catalogue rows and, optionally, the sample courier's rows
 * in one transaction on a given file. createDeliveredDatabase builds the file under a ".part"
 * name, removes logs left under the final name and renames it into place, so the database name
 * only ever holds a complete file. setUpInstallation checks the alias and root, settles the
 * folder, creates the database and writes the alias last.
 */
#include "data/DatabaseSetup.h"

#include "data/AliasConfig.h"
#include "data/Database.h"
#include "data/DatabaseSwap.h"
#include "data/EngineError.h"
#include "data/SampleCourier.h"
#include "data/SqliteDatabase.h"

#include "data/SqliteSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace qz {

namespace {

// Number and Integer columns are NOT NULL only when they belong to the table's key; dates and
// other numbers may be NULL. An Integer key column COMPOSE_ID gives "COMPOSE_ID INTEGER NOT NULL".
// With ON CONFLICT REPLACE, an explicit NULL for a text column is stored as the default '' instead
// of failing the statement.
QString columnDefinition(const TableDef& table, const ColumnDef& column)
{
    switch (column.kind) {
    case ColumnKind::Text:
        // A text is never NULL, and trailing blanks never tell two values apart.
        return column.name + QStringLiteral(" TEXT NOT NULL ON CONFLICT REPLACE DEFAULT '' COLLATE RTRIM");
    case ColumnKind::Date:
        return column.name + QStringLiteral(" TEXT");
    case ColumnKind::Number:
        return column.name + (table.isKeyColumn(column.name) ? QStringLiteral(" REAL NOT NULL") : QStringLiteral(" REAL"));
    case ColumnKind::Integer:
        return column.name + (table.isKeyColumn(column.name) ? QStringLiteral(" INTEGER NOT NULL") : QStringLiteral(" INTEGER"));
    case ColumnKind::Blob:
        return column.name + QStringLiteral(" BLOB");
    }
    return column.name;
}

void buildDatabaseFile(const QString& path, bool withSampleCourier)
{
    sqlite3* db = nullptr;
    const int opened = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // The handle goes under the closer before the result is checked. sqlite3_open_v2 can hand back
    // a handle even when it fails, sqliteError reads its message from it, and it must still be
    // closed. The closer also closes it when a later statement throws, which drops the uncommitted
    // transaction.
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> closer(db, sqlite3_close_v2);
    if (opened != SQLITE_OK)
        throw sqliteError(db, path);
    // Set before BEGIN, because SQLite does not switch into WAL mode inside a transaction.
    runSqlite(db, "PRAGMA journal_mode=WAL");
    runSqlite(db, "BEGIN");
    QStringList statements = schemaStatements(SchemaDescription::standard()) + catalogueStatements();
    if (withSampleCourier)
        statements += sampleCourierStatements();
    for (const QString& statement : statements)
        runSqlite(db, statement.toUtf8().constData());
    runSqlite(db, "COMMIT");
}

} // namespace

// Each table gets one CREATE TABLE, followed by its indexes. A table T with a Text column A and an
// Integer column B keyed on B gives CREATE TABLE T with A TEXT NOT NULL … COLLATE RTRIM, B INTEGER
// NOT NULL and PRIMARY KEY (B), ended by WITHOUT ROWID. A table with no key gets neither clause,
// since SQLite allows WITHOUT ROWID only with a primary key.
QStringList schemaStatements(const SchemaDescription& schema)
{
    QStringList statements;
    for (const TableDef& table : schema.tables()) {
        QStringList parts;
        for (const ColumnDef& c : table.columns)
            parts.append(columnDefinition(table, c));
        if (!table.key.isEmpty())
            parts.append(QStringLiteral("PRIMARY KEY (%1)").arg(table.key.join(QStringLiteral(", "))));
        // Without a row id the table is stored in key order, the order its rows are read in.
        statements.append(QStringLiteral("CREATE TABLE %1 (\n  %2\n)%3")
                              .arg(table.name, parts.join(QStringLiteral(",\n  ")),
                                   table.key.isEmpty() ? QString() : QStringLiteral(" WITHOUT ROWID")));
        for (const IndexDef& index : table.indexes)
            statements.append(QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                                  .arg(index.name, table.name, index.terms.join(QStringLiteral(", "))));
    }
    return statements;
}

QStringList catalogueStatements()
{
    return {
        QStringLiteral("INSERT INTO SYS_COMPOSE_TABLE (COMPOSE_ID, COMPOSE_NAME) VALUES (1, '快递单据管理')"),
        QStringLiteral("INSERT INTO SYS_COMPOSE_TABLE (COMPOSE_ID, COMPOSE_NAME) VALUES (2, '系统管理')"),
        QStringLiteral("INSERT INTO SYS_PROGRAM_TABLE (PROGRAM_ID, PROGRAM_NAME, COMPOSE_ID, ADD_RIGHT, "
                       "BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT) VALUES "
                       "(1, '发件记录录入编辑', 1, '是', '是', '是', '是'), "
                       "(2, '快递名称录入编辑', 1, '是', '是', '是', '是'), "
                       "(3, '发件人资料录入编辑', 1, '是', '是', '是', '是'), "
                       "(1, '数据备份', 2, '否', '是', '否', '否'), "
                       "(2, '数据恢复', 2, '否', '是', '否', '否')"),
    };
}

SetupOutcome createDeliveredDatabase(const QString& directory, bool withSampleCourier)
{
    // A restore killed while the old database lay aside must not make way for a new empty one.
    recoverInterruptedSwap(directory);
    const QString path = SqliteDatabase::databaseFilePath(directory);
    if (QFileInfo::exists(path)) {
        // Some other file under the database's name must not pass for it.
        SqliteDatabase::requireSystemDatabase(directory);
        return SetupOutcome::AlreadyPresent;
    }
    if (!QDir().mkpath(directory))
        throw EngineError(EngineErrors::databaseUnavailable(QStringLiteral("不能建立目录 %1").arg(directory)));

    const QString partPath = path + QStringLiteral(".part");
    // Leftovers of an earlier failed build under the .part name are removed, logs included, so the
    // new build starts on no old file and replays no old log.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(partPath + QLatin1String(suffix));
    try {
        buildDatabaseFile(partPath, withSampleCourier);
        // The courier's picture is in place before the database that names it.
        if (withSampleCourier && !writeSampleCourierPicture(directory))
            throw EngineError(EngineErrors::databaseUnavailable(
                QStringLiteral("不能写入文件 %1").arg(QDir(directory).filePath(kSampleCourierId))));
    } catch (...) {
        // Any failure, from SQLite or from writing the picture, drops the partial file and passes
        // the exception on.
        QFile::remove(partPath);
        throw;
    }
    // A log or index left by a database that was removed belongs to no
    // database any more; SQLite would replay that log onto the new file.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const QString stale = path + QLatin1String(suffix);
        // If a stale log cannot be removed, the new file is dropped rather than put where SQLite
        // would replay that log onto it.
        if (QFileInfo::exists(stale) && !QFile::remove(stale)) {
            QFile::remove(partPath);
            throw EngineError(EngineErrors::databaseUnavailable(QStringLiteral("不能删除旧的日志文件 %1").arg(stale)));
        }
    }
    // The database appears under its name only at this rename. QFile::rename does not write over
    // an existing file, and none was there at the check above.
    if (!QFile::rename(partPath, path)) {
        QFile::remove(partPath);
        throw EngineError(EngineErrors::databaseUnavailable(QStringLiteral("不能写入文件 %1").arg(path)));
    }
    return SetupOutcome::Created;
}

InstallationResult setUpInstallation(const QString& alias, const QString& root)
{
    if (!isValidAliasName(alias))
        throw EngineError(EngineErrors::databaseUnavailable(invalidAliasNameMessage(alias)));
    if (root.contains(QLatin1Char('\n')) || root.contains(QLatin1Char('\r')))
        throw EngineError(EngineErrors::databaseUnavailable(QStringLiteral("目录名不能含有换行符: %1").arg(root)));
    InstallationResult result;
    // With root "/opt/qz" the wanted folder is "/opt/qz/data". An alias that already exists keeps
    // its own folder, and a note is left only when a root was given and the alias points
    // elsewhere.
    const QString rootDirectory = root.isEmpty() ? defaultRootDirectory() : root;
    const QString wanted = QDir::cleanPath(QDir(rootDirectory).absoluteFilePath(QStringLiteral("data")));
    const QString existing = AliasDirectory(alias);
    result.databaseDirectory = existing.isEmpty() ? wanted : existing;
    if (!existing.isEmpty() && !root.isEmpty() && QDir::cleanPath(existing) != wanted)
        result.aliasNote = QStringLiteral("alias %1 already points at %2; kept").arg(alias, existing);
    result.databaseCreated = createDeliveredDatabase(result.databaseDirectory, true) == SetupOutcome::Created;
    // The alias comes last: one written before a failure would hold every
    // later run to a folder that could not be made.
    if (existing.isEmpty()) {
        // Only a new alias is written; it points at the wanted folder, which here is also the
        // database folder.
        if (!writeAlias(alias, wanted))
            throw EngineError(EngineErrors::databaseUnavailable(
                QStringLiteral("不能写入别名文件 %1").arg(configDirectory())));
        result.aliasCreated = true;
    }
    return result;
}

} // namespace qz
