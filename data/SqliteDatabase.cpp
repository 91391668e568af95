#include "data/SqliteDatabase.h"

#include "data/ColumnGuards.h"
#include "data/EngineError.h"
#include "data/ParameterBinding.h"
#include "data/SqliteRowStream.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QUrl>

#include <sqlite3.h>

namespace qz {

namespace {

QString uniqueConnectionName()
{
    static QAtomicInt counter;
    const int n = counter.fetchAndAddRelaxed(1);
    const QString base = QString::fromLatin1(kDatabaseName);
    return n == 0 ? base : QStringLiteral("%1#%2").arg(base).arg(n);
}

// SQLite's result code and message turned into the engine's error entry.
EngineErrorEntry entryFor(int extendedCode, const QString& message)
{
    const int primary = extendedCode & 0xff;
    if (extendedCode == SQLITE_CONSTRAINT_PRIMARYKEY || extendedCode == SQLITE_CONSTRAINT_UNIQUE)
        return EngineErrors::duplicateKey(message);
    if (extendedCode == SQLITE_CONSTRAINT_TRIGGER && message.startsWith(QLatin1String(kTooWideMark)))
        return EngineErrors::valueTooWide(message);
    if (primary == SQLITE_CANTOPEN || primary == SQLITE_NOTADB)
        return EngineErrors::databaseUnavailable(message);
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return EngineErrors::busy(message);
    return {0, 0, 0, extendedCode, message};
}

// Statements after which kept statements may name columns that are gone or
// miss new ones; SQLite prepares them again, but their columns were read once.
bool changesSchema(const QString& sql)
{
    const QStringView text = QStringView(sql).trimmed();
    for (const char* word : {"CREATE", "DROP", "ALTER"})
        if (text.startsWith(QLatin1String(word), Qt::CaseInsensitive))
            return true;
    return false;
}

// "file:" URI of a path, with the characters a URI reserves escaped.
QString fileUri(const QString& path)
{
    return QStringLiteral("file:")
           + QString::fromUtf8(QUrl::toPercentEncoding(QDir::fromNativeSeparators(path), "/"))
           + QStringLiteral("?mode=rw");
}

} // namespace

SqliteDatabase::SqliteDatabase(const QString& directory, int busyTimeoutMs)
    : m_directory(directory)
    , m_connectionName(uniqueConnectionName())
    , m_busyTimeoutMs(busyTimeoutMs)
{
    const QString path = databaseFilePath(directory);
    if (!QFileInfo(path).isFile())
        throw EngineError(EngineErrors::databaseUnavailable(QStringLiteral("数据库文件不存在: %1").arg(path)));

    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    m_db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs));
    m_db.setDatabaseName(fileUri(path));
    try {
        if (!m_db.open())
            raiseLastError(path);
        prepareConnection();
    } catch (...) {
        close();
        throw;
    }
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
    // SQLite finds out that a file is no database only when it first reads it.
    runPlain(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    // Every commit reaches the disk before the statement returns; the log
    // keeps single-record saves fast without giving that up.
    runPlain(QStringLiteral("PRAGMA journal_mode=WAL"));
    runPlain(QStringLiteral("PRAGMA synchronous=FULL"));
    // The guards tidy a row with an UPDATE that must not fire them again.
    runPlain(QStringLiteral("PRAGMA recursive_triggers=OFF"));
    sqlite3* db = handle();
    if (!db || registerGuardFunctions(db) != SQLITE_OK)
        raiseLastError(QStringLiteral("qz_gbwidth"));
    for (const QString& guard : columnGuardStatements(SchemaDescription::standard()))
        runPlain(guard);
}

sqlite3* SqliteDatabase::handle() const
{
    const QVariant v = m_db.driver() ? m_db.driver()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.data());
}

EngineError SqliteDatabase::lastError(const QString& context) const
{
    sqlite3* db = handle();
    int code = db ? sqlite3_extended_errcode(db) : SQLITE_CANTOPEN;
    QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
    const QSqlError qtError = m_db.lastError();
    if (code == SQLITE_OK) {
        code = qtError.nativeErrorCode().toInt();
        if (code == 0)
            code = SQLITE_ERROR;
    }
    if (message.isEmpty() || message == QLatin1String("not an error"))
        message = qtError.text();
    if (!context.isEmpty() && !message.startsWith(QLatin1String(kTooWideMark)))
        message += QStringLiteral(" [%1]").arg(context);
    return EngineError(entryFor(code, message));
}

bool SqliteDatabase::isOpen() const
{
    return m_db.isOpen();
}

void SqliteDatabase::close()
{
    if (m_registry)
        m_registry->closeAll();
    dropKeptStatements();
    if (m_db.isValid()) {
        // Closing the last connection folds the log back into the one file.
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
    m_inTransaction = false;
}

void SqliteDatabase::runPlain(const QString& sql)
{
    QSqlQuery q(m_db);
    if (!q.exec(sql))
        raiseLastError(sql);
}

void SqliteDatabase::requireOpen() const
{
    if (!m_db.isOpen())
        throw EngineError(EngineErrors::databaseUnavailable(QStringLiteral("数据库没有打开")));
}

SqliteDatabase::PreparedStatement SqliteDatabase::prepare(const TranslatedStatement& translated,
                                                          const QString& original)
{
    PreparedStatement statement;
    statement.query = std::make_shared<QSqlQuery>(m_db);
    // Result sets hold the rows they walk back over; a scrollable query would
    // set up room for a hundred rows on every run.
    statement.query->setForwardOnly(true);
    if (!statement.query->prepare(translated.sql))
        raiseLastError(original);
    const SchemaDescription& schema = SchemaDescription::standard();
    statement.parameterColumns.reserve(translated.parameters.size());
    for (const QString& name : translated.parameters)
        statement.parameterColumns.append(schema.findColumn(parameterColumnName(name), translated.tables));
    return statement;
}

SqliteDatabase::PreparedStatement& SqliteDatabase::statementFor(const TranslatedStatement& translated,
                                                                const QString& original, PreparedStatement& spare)
{
    const auto kept = m_kept.find(translated.sql);
    if (kept == m_kept.end())
        return keep(translated.sql, prepare(translated, original));
    kept->lastUse = ++m_uses;
    // Only result sets share a kept query, until they have read its last row.
    if (kept->query.use_count() == 1)
        return *kept;
    spare = prepare(translated, original);
    return spare;
}

SqliteDatabase::PreparedStatement& SqliteDatabase::keep(const QString& sql, PreparedStatement&& statement)
{
    constexpr int kKeptStatements = 32;
    if (m_kept.size() >= kKeptStatements) {
        auto oldest = m_kept.begin();
        for (auto it = m_kept.begin(); it != m_kept.end(); ++it)
            if (it->lastUse < oldest->lastUse)
                oldest = it;
        m_kept.erase(oldest);
    }
    statement.lastUse = ++m_uses;
    return *m_kept.insert(sql, std::move(statement));
}

void SqliteDatabase::dropKeptStatements()
{
    m_kept.clear();
}

void SqliteDatabase::run(PreparedStatement& statement, const TranslatedStatement& translated,
                         const QVariantMap& params, const QString& original)
{
    QSqlQuery& q = *statement.query;
    bindParameters(q, statement, translated, params);
    if (q.exec())
        return;
    // Read the error before the statement is let go.
    const EngineError error = lastError(original);
    q.finish();
    const auto kept = m_kept.constFind(translated.sql);
    if (kept != m_kept.cend() && kept->query == statement.query)
        m_kept.erase(kept);
    throw error;
}

void SqliteDatabase::bindParameters(QSqlQuery& query, const PreparedStatement& statement,
                                    const TranslatedStatement& translated, const QVariantMap& params) const
{
    for (int i = 0; i < translated.parameters.size(); ++i)
        query.bindValue(i, storedParameterValue(parameterValue(params, translated.parameters.at(i)),
                                                statement.parameterColumns.at(i)));
}

std::unique_ptr<ResultSet> SqliteDatabase::openQuery(const QString& statement, const QVariantMap& params)
{
    requireOpen();
    const TranslatedStatement translated = m_translator.translate(statement);
    PreparedStatement spare;
    PreparedStatement& prepared = statementFor(translated, statement, spare);
    run(prepared, translated, params, statement);
    if (!prepared.columns) {
        const QSqlRecord record = prepared.query->record();
        const SchemaDescription& schema = SchemaDescription::standard();
        ResultColumns columns;
        for (int i = 0; i < record.count(); ++i) {
            columns.names.append(record.fieldName(i));
            const ColumnDef* column = schema.findColumn(columns.names.last(), translated.tables);
            columns.kinds.append(column ? std::optional<ColumnKind>(column->kind) : std::nullopt);
        }
        prepared.columns = std::move(columns);
    }
    auto set = std::make_unique<ResultSet>(prepared.query, prepared.columns->names, prepared.columns->kinds,
                                           m_registry);
    if (changesSchema(translated.sql))
        dropKeptStatements();
    return set;
}

int SqliteDatabase::execute(const QString& statement, const QVariantMap& params)
{
    requireOpen();
    const TranslatedStatement translated = m_translator.translate(statement);
    PreparedStatement spare;
    PreparedStatement& prepared = statementFor(translated, statement, spare);
    run(prepared, translated, params, statement);
    const int rows = prepared.query->numRowsAffected();
    // A reset statement holds no lock and no rows.
    prepared.query->finish();
    if (changesSchema(translated.sql))
        dropKeptStatements();
    return rows;
}

std::unique_ptr<RowStream> SqliteDatabase::openRowStream(const QString& statement, const QVariantMap& params)
{
    if (!m_db.isOpen())
        throw EngineError(EngineErrors::databaseUnavailable(QStringLiteral("数据库没有打开")));
    const TranslatedStatement translated = m_translator.translate(statement);
    const SchemaDescription& schema = SchemaDescription::standard();
    QVariantList values;
    for (const QString& name : translated.parameters) {
        const ColumnDef* column = schema.findColumn(parameterColumnName(name), translated.tables);
        values.append(storedParameterValue(parameterValue(params, name), column));
    }
    return std::make_unique<SqliteRowStream>(databaseFilePath(m_directory), translated, values, m_busyTimeoutMs);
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
    dropKeptStatements();
}

void SqliteDatabase::beginTransaction()
{
    if (!m_db.transaction())
        raiseLastError(QStringLiteral("BEGIN"));
    m_inTransaction = true;
}

void SqliteDatabase::commit()
{
    if (!m_db.commit())
        raiseLastError(QStringLiteral("COMMIT"));
    m_inTransaction = false;
}

void SqliteDatabase::rollback()
{
    m_inTransaction = false;
    if (!m_db.rollback())
        raiseLastError(QStringLiteral("ROLLBACK"));
}

void SqliteDatabase::snapshotTo(const QString& filePath)
{
    // A reading statement left open would hold an old view; close them all first.
    closeAllDataSets();
    const QString partPath = filePath + QStringLiteral(".part");
    QFile::remove(partPath);
    sqlite3* target = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(partPath).constData(), &target,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(target, "main", handle(), "main");
        if (backup) {
            sqlite3_backup_step(backup, -1);
            sqlite3_backup_finish(backup);
        }
        rc = sqlite3_errcode(target);
    }
    const QString message = target ? QString::fromUtf8(sqlite3_errmsg(target)) : QString();
    sqlite3_close(target);
    if (rc != SQLITE_OK) {
        QFile::remove(partPath);
        throw EngineError(entryFor(rc, message + QStringLiteral(" [%1]").arg(filePath)));
    }
    QFile::remove(filePath);
    if (!QFile::rename(partPath, filePath)) {
        QFile::remove(partPath);
        throw EngineError(entryFor(SQLITE_CANTOPEN, QStringLiteral("不能写入文件 %1").arg(filePath)));
    }
}

} // namespace qz
