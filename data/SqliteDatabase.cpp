#include "data/SqliteDatabase.h"

#include "data/ColumnGuards.h"
#include "data/DatabaseSwap.h"
#include "data/ParameterBinding.h"
#include "data/SqliteRowStream.h"
#include "data/SqliteSupport.h"
#include "data/SqlTokenizer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QSet>

#include <sqlite3.h>
#include <unistd.h>

namespace qz {

// A prepared statement with what its text alone decides: the column each
// parameter feeds and the columns it gives.
struct SqliteDatabase::KeptStatement {
    SqliteStatement statement;
    QList<const ColumnDef*> parameterColumns; // one per '?', null for no known column
    QStringList names;
    QList<std::optional<ColumnKind>> kinds;
    bool inUse = false; // an open result set reads it
    quint64 lastUse = 0;
};

namespace {

// The rows of a kept statement for one result set. Its first step is taken
// at once, so that a failing statement fails where it was opened.
// One step of a statement; a failure is read before the statement is reset
// (which would lose its message) and raised.
int stepOrRaise(sqlite3* db, sqlite3_stmt* statement, const QString& context)
{
    const int stepped = sqlite3_step(statement);
    if (stepped == SQLITE_ROW || stepped == SQLITE_DONE)
        return stepped;
    const EngineError error = sqliteError(db, context);
    sqlite3_reset(statement);
    throw error;
}

class SqliteCursor final : public ResultCursor {
public:
    SqliteCursor(std::shared_ptr<SqliteDatabase::KeptStatement> kept, sqlite3* db, const QString& context,
                 int firstStep)
        : m_kept(std::move(kept))
        , m_db(db)
        , m_context(context)
        , m_pending(firstStep)
    {
        m_kept->inUse = true;
    }
    ~SqliteCursor() override
    {
        sqlite3_reset(m_kept->statement.get());
        m_kept->inUse = false;
    }

    bool next(QList<QVariant>& values) override
    {
        sqlite3_stmt* statement = m_kept->statement.get();
        const int stepped = m_pending ? std::exchange(m_pending, 0) : sqlite3_step(statement);
        if (stepped == SQLITE_DONE)
            return false;
        if (stepped != SQLITE_ROW)
            throw sqliteError(m_db, m_context);
        const int columns = int(m_kept->kinds.size());
        for (int i = 0; i < columns; ++i)
            values.append(typedSqliteCell(statement, i, m_kept->kinds.at(i)));
        return true;
    }

private:
    std::shared_ptr<SqliteDatabase::KeptStatement> m_kept;
    sqlite3* m_db;
    QString m_context;
    int m_pending;
};

QString notSystemDatabase(const QString& path, const QString& found)
{
    return QStringLiteral("数据库文件不是本系统的数据库(%1): %2").arg(found, path);
}

// What the file's first bytes say. SQLite itself would take an empty file for
// an empty database and write a new one into it on the first pragma.
void requireSqliteHeader(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EngineError(EngineErrors::databaseUnavailable(QStringLiteral("不能读取数据库文件: %1").arg(path)));
    const QByteArray head = file.read(100);
    if (head.isEmpty())
        throw EngineError(EngineErrors::databaseUnavailable(notSystemDatabase(path, QStringLiteral("空文件"))));
    if (head.size() < 100 || !head.startsWith(QByteArray("SQLite format 3\0", 16)))
        throw EngineError(
            EngineErrors::databaseUnavailable(notSystemDatabase(path, QStringLiteral("不是 SQLite 数据库"))));
}

bool isWritablePath(const QString& path)
{
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

void requireSystemTables(sqlite3* db, const QString& path)
{
    // Reading the schema is also where SQLite first finds a damaged file.
    SqliteStatement statement =
        prepareStatement(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"), path);
    QSet<QString> present;
    int stepped;
    while ((stepped = sqlite3_step(statement.get())) == SQLITE_ROW)
        present.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0))).toUpper());
    if (stepped != SQLITE_DONE)
        throw sqliteError(db, path);
    QStringList missing;
    for (const TableDef& table : SchemaDescription::standard().tables())
        if (!present.contains(table.name.toUpper()))
            missing.append(table.name);
    if (missing.isEmpty())
        return;
    const int tables = int(SchemaDescription::standard().tables().size());
    const QString found = missing.size() == tables
                              ? QStringLiteral("其他程序的 SQLite 数据库, 没有本系统的表")
                              : QStringLiteral("缺少 %1 个表: %2%3")
                                    .arg(missing.size())
                                    .arg(missing.mid(0, 3).join(QStringLiteral(", ")),
                                         missing.size() > 3 ? QStringLiteral(" ...") : QString());
    throw EngineError(EngineErrors::databaseUnavailable(notSystemDatabase(path, found)));
}

} // namespace

SqliteDatabase::SqliteDatabase(const QString& directory, int busyTimeoutMs, Access access)
    : m_directory(directory)
    , m_busyTimeoutMs(busyTimeoutMs)
    , m_access(access)
{
    open();
}

void SqliteDatabase::reopen()
{
    close();
    open();
}

void SqliteDatabase::open()
{
    const QString& directory = m_directory;
    const int busyTimeoutMs = m_busyTimeoutMs;
    const Access access = m_access;
    // A restore or repair killed halfway is finished or undone before anything reads the folder.
    recoverInterruptedSwap(directory);
    const QString path = databaseFilePath(directory);
    if (!QFileInfo(path).isFile())
        throw EngineError(EngineErrors::databaseUnavailable(QStringLiteral("数据库文件不存在: %1").arg(path)));
    m_readOnly = access == Access::ReadOnly || (access == Access::AsTheFolderAllows && !canWrite(directory));
    try {
        if (m_readOnly) {
            requireSqliteHeader(path);
            m_handle = openSqlite(readingUri(path), SQLITE_OPEN_READONLY, path, busyTimeoutMs);
            requireSystemTables(m_handle, path);
        } else {
            // Checked through a connection that cannot write, before one that can.
            requireSystemDatabase(directory);
            m_handle = openSqlite(sqliteFileUri(path, "rw"), SQLITE_OPEN_READWRITE, path, busyTimeoutMs);
        }
        prepareConnection();
    } catch (...) {
        close();
        throw;
    }
}

bool SqliteDatabase::canWrite(const QString& directory)
{
    return isWritablePath(directory) && isWritablePath(databaseFilePath(directory));
}

// A read-only connection reads the log through its shared index, which it
// must be able to create. Where the folder cannot be written and no log is
// left, nobody can start one either (a writer needs that folder), so the file
// alone is the whole database and SQLite may read it as it stands. A log left
// behind holds committed rows and is never skipped: without its index the
// open fails and says so.
QByteArray SqliteDatabase::readingUri(const QString& databaseFile)
{
    if (!isWritablePath(QFileInfo(databaseFile).absolutePath())
        && !QFileInfo::exists(databaseFile + QStringLiteral("-wal")))
        return sqliteFileUri(databaseFile, "ro&immutable=1");
    return sqliteFileUri(databaseFile, "ro");
}

void SqliteDatabase::requireSystemDatabase(const QString& directory)
{
    const QString path = databaseFilePath(directory);
    requireSqliteHeader(path);
    sqlite3* db = openSqlite(readingUri(path), SQLITE_OPEN_READONLY, path, kDefaultBusyTimeoutMs);
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> closer(db, sqlite3_close_v2);
    requireSystemTables(db, path);
}

SqliteDatabase::~SqliteDatabase()
{
    close();
}

QString SqliteDatabase::databaseFilePath(const QString& directory)
{
    return QDir(directory).filePath(QString::fromLatin1(kDatabaseName) + QStringLiteral(".sqlite"));
}

void SqliteDatabase::prepareConnection()
{
    if (!m_readOnly) {
        // Every commit reaches the disk before the statement returns; the log
        // keeps single-record saves fast without giving that up.
        runSqlite(m_handle, "PRAGMA journal_mode=WAL");
        runSqlite(m_handle, "PRAGMA synchronous=FULL");
        // The log is folded back into the file every 500 pages (about 2 MB), once
        // no reader needs its older pages; lists let go of theirs when read through.
        runSqlite(m_handle, "PRAGMA wal_autocheckpoint=500");
    }
    // The guards tidy a row with an UPDATE that must not fire them again.
    runSqlite(m_handle, "PRAGMA recursive_triggers=OFF");
    createGuards();
}

void SqliteDatabase::createGuards()
{
    // Several kilobytes of trigger text say nothing to the person who reads
    // the message; SQLite's own words name what failed.
    const QString context = QStringLiteral("列检查");
    if (registerGuardFunctions(m_handle) != SQLITE_OK)
        throw sqliteError(m_handle, context);
    for (const QString& guard : columnGuardStatements(SchemaDescription::standard()))
        runSqlite(m_handle, guard.toUtf8().constData(), context);
}

bool SqliteDatabase::isOpen() const
{
    return m_handle != nullptr;
}

void SqliteDatabase::close()
{
    if (m_registry)
        m_registry->closeAll();
    m_kept.clear();
    if (m_handle) {
        // Closing the last connection folds the log back into the one file.
        sqlite3_close_v2(m_handle);
        m_handle = nullptr;
    }
    m_depth = 0;
}

void SqliteDatabase::requireOpen() const
{
    if (!m_handle)
        throw EngineError(EngineErrors::databaseUnavailable(QStringLiteral("数据库没有打开")));
}

std::shared_ptr<SqliteDatabase::KeptStatement> SqliteDatabase::prepare(const TranslatedStatement& translated,
                                                                       const QString& original)
{
    auto kept = std::make_shared<KeptStatement>();
    kept->statement = prepareStatement(m_handle, translated.sql, original);
    sqlite3_stmt* statement = kept->statement.get();
    const SchemaDescription& schema = SchemaDescription::standard();
    kept->parameterColumns.reserve(translated.parameters.size());
    for (const QString& name : translated.parameters)
        kept->parameterColumns.append(schema.findColumn(parameterColumnName(name), translated.tables));
    const int columns = sqlite3_column_count(statement);
    for (int i = 0; i < columns; ++i) {
        kept->names.append(QString::fromUtf8(sqlite3_column_name(statement, i)));
        const ColumnDef* column = schema.findColumn(kept->names.last(), translated.tables);
        kept->kinds.append(column ? std::optional<ColumnKind>(column->kind) : std::nullopt);
    }
    return kept;
}

std::shared_ptr<SqliteDatabase::KeptStatement> SqliteDatabase::statementFor(const TranslatedStatement& translated,
                                                                            const QString& original)
{
    const auto found = m_kept.constFind(translated.sql);
    if (found == m_kept.cend()) {
        auto fresh = prepare(translated, original);
        keep(translated.sql, fresh);
        return fresh;
    }
    const std::shared_ptr<KeptStatement>& kept = found.value();
    kept->lastUse = ++m_uses;
    // Only a result set still reading holds a kept statement.
    return kept->inUse ? prepare(translated, original) : kept;
}

void SqliteDatabase::keep(const QString& sql, const std::shared_ptr<KeptStatement>& statement)
{
    constexpr int kKeptStatements = 32;
    if (m_kept.size() >= kKeptStatements) {
        auto oldest = m_kept.begin();
        for (auto it = m_kept.begin(); it != m_kept.end(); ++it)
            if (it.value()->lastUse < oldest.value()->lastUse)
                oldest = it;
        m_kept.erase(oldest);
    }
    statement->lastUse = ++m_uses;
    m_kept.insert(sql, statement);
}

void SqliteDatabase::bindParameters(const KeptStatement& statement, const TranslatedStatement& translated,
                                    const QVariantMap& params, const QString& original) const
{
    sqlite3_stmt* raw = statement.statement.get();
    for (int i = 0; i < translated.parameters.size(); ++i) {
        const QVariant value = storedParameterValue(parameterValue(params, translated.parameters.at(i)),
                                                    statement.parameterColumns.at(i));
        if (bindSqliteValue(raw, i + 1, value) != SQLITE_OK)
            throw sqliteError(m_handle, original);
    }
}

std::unique_ptr<ResultSet> SqliteDatabase::openQuery(const QString& statement, const QVariantMap& params)
{
    requireOpen();
    const TranslatedStatement translated = m_translator.translate(statement);
    std::shared_ptr<KeptStatement> kept = statementFor(translated, statement);
    bindParameters(*kept, translated, params, statement);
    const int stepped = stepOrRaise(m_handle, kept->statement.get(), statement);
    auto cursor = std::make_unique<SqliteCursor>(kept, m_handle, statement, stepped);
    auto set = std::make_unique<ResultSet>(std::move(cursor), kept->names, kept->kinds, m_registry);
    if (changesSchema(translated.sql))
        m_kept.clear();
    return set;
}

int SqliteDatabase::execute(const QString& statement, const QVariantMap& params)
{
    requireOpen();
    const TranslatedStatement translated = m_translator.translate(statement);
    std::shared_ptr<KeptStatement> kept = statementFor(translated, statement);
    sqlite3_stmt* raw = kept->statement.get();
    bindParameters(*kept, translated, params, statement);
    while (stepOrRaise(m_handle, raw, statement) == SQLITE_ROW) {
    }
    const int rows = sqlite3_changes(m_handle);
    // A reset statement holds no lock and no rows.
    sqlite3_reset(raw);
    if (changesSchema(translated.sql))
        m_kept.clear();
    return rows;
}

std::unique_ptr<RowStream> SqliteDatabase::openRowStream(const QString& statement, const QVariantMap& params)
{
    requireOpen();
    const TranslatedStatement translated = m_translator.translate(statement);
    return std::make_unique<SqliteRowStream>(databaseFilePath(m_directory), translated,
                                             boundValues(translated, params), m_busyTimeoutMs, m_registry);
}

QStringList SqliteDatabase::tableNames()
{
    auto set = openQuery(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name"));
    QStringList names;
    for (bool ok = !set->isEmpty(); ok; ok = set->next())
        names.append(set->text(0));
    return names;
}

void SqliteDatabase::closeAllDataSets()
{
    m_registry->closeAll();
    // Whatever comes next (a backup, a repair) starts from freshly prepared statements.
    m_kept.clear();
}

void SqliteDatabase::beginTransaction()
{
    // Inside an open transaction a savepoint stands in for it, so a part of
    // a larger unit of work can be undone alone.
    execute(m_depth == 0 ? QStringLiteral("BEGIN") : QStringLiteral("SAVEPOINT qz_level_%1").arg(m_depth));
    ++m_depth;
}

void SqliteDatabase::commit()
{
    if (m_depth <= 1) {
        execute(QStringLiteral("COMMIT"));
        m_depth = 0;
        return;
    }
    execute(QStringLiteral("RELEASE qz_level_%1").arg(m_depth - 1));
    --m_depth;
}

void SqliteDatabase::rollback()
{
    if (m_depth == 0)
        return;
    // A failed statement may already have ended the whole transaction.
    if (m_handle && sqlite3_get_autocommit(m_handle)) {
        m_depth = 0;
        return;
    }
    if (m_depth == 1) {
        m_depth = 0;
        execute(QStringLiteral("ROLLBACK"));
        return;
    }
    --m_depth;
    const QString savepoint = QStringLiteral("qz_level_%1").arg(m_depth);
    execute(QStringLiteral("ROLLBACK TO ") + savepoint);
    execute(QStringLiteral("RELEASE ") + savepoint);
}

void SqliteDatabase::lockTableForWriting(const QString& table)
{
    if (!isPlainSqlName(table) || m_depth == 0)
        throw DatabaseError(QStringLiteral("不能锁定表 %1").arg(table));
    // A write that changes nothing still makes this transaction the writer.
    execute(QStringLiteral("DELETE FROM %1 WHERE 1 = 0").arg(table));
}

void SqliteDatabase::snapshotTo(const QString& filePath)
{
    requireOpen();
    // A reading statement left open would hold an old view; close them all first.
    closeAllDataSets();
    const QString partPath = filePath + QStringLiteral(".part");
    QFile::remove(partPath);
    sqlite3* target = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(partPath).constData(), &target,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(target, "main", m_handle, "main");
        if (backup) {
            sqlite3_backup_step(backup, -1);
            sqlite3_backup_finish(backup);
        }
        rc = sqlite3_extended_errcode(target);
    }
    const QString message = target ? QString::fromUtf8(sqlite3_errmsg(target)) : QString();
    sqlite3_close(target);
    if (rc != SQLITE_OK) {
        QFile::remove(partPath);
        throw sqliteError(rc, message, filePath);
    }
    QFile::remove(filePath);
    if (!QFile::rename(partPath, filePath)) {
        QFile::remove(partPath);
        throw sqliteError(SQLITE_CANTOPEN, QStringLiteral("不能写入文件 %1").arg(filePath));
    }
}

} // namespace qz
