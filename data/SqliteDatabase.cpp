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
    m_preparedWrites.clear();
    m_preparedOrder.clear();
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

QSqlQuery SqliteDatabase::run(const TranslatedStatement& translated, const QVariantMap& params,
                              const QString& original)
{
    if (!m_db.isOpen())
        throw EngineError(EngineErrors::databaseUnavailable(QStringLiteral("数据库没有打开")));
    QSqlQuery q(m_db);
    q.setForwardOnly(false);
    if (!q.prepare(translated.sql))
        raiseLastError(original);
    bindParameters(q, translated, params);
    if (!q.exec())
        raiseLastError(original);
    return q;
}

void SqliteDatabase::bindParameters(QSqlQuery& query, const TranslatedStatement& translated,
                                    const QVariantMap& params) const
{
    const SchemaDescription& schema = SchemaDescription::standard();
    for (int i = 0; i < translated.parameters.size(); ++i) {
        const QString& name = translated.parameters.at(i);
        const ColumnDef* column = schema.findColumn(parameterColumnName(name), translated.tables);
        query.bindValue(i, storedParameterValue(parameterValue(params, name), column));
    }
}

QSqlQuery& SqliteDatabase::preparedWrite(const TranslatedStatement& translated, const QString& original)
{
    constexpr int kKeptWrites = 32;
    if (!m_db.isOpen())
        throw EngineError(EngineErrors::databaseUnavailable(QStringLiteral("数据库没有打开")));
    auto it = m_preparedWrites.find(translated.sql);
    if (it != m_preparedWrites.end()) {
        m_preparedOrder.removeOne(translated.sql);
        m_preparedOrder.append(translated.sql);
        return it.value();
    }
    QSqlQuery q(m_db);
    if (!q.prepare(translated.sql))
        raiseLastError(original);
    if (m_preparedOrder.size() >= kKeptWrites)
        m_preparedWrites.remove(m_preparedOrder.takeFirst());
    m_preparedOrder.append(translated.sql);
    return m_preparedWrites.insert(translated.sql, std::move(q)).value();
}

std::unique_ptr<ResultSet> SqliteDatabase::openQuery(const QString& statement, const QVariantMap& params)
{
    const TranslatedStatement translated = m_translator.translate(statement);
    QSqlQuery q = run(translated, params, statement);
    const QSqlRecord record = q.record();
    QList<std::optional<ColumnKind>> kinds;
    const SchemaDescription& schema = SchemaDescription::standard();
    for (int i = 0; i < record.count(); ++i) {
        const ColumnDef* column = schema.findColumn(record.fieldName(i), translated.tables);
        kinds.append(column ? std::optional<ColumnKind>(column->kind) : std::nullopt);
    }
    return std::make_unique<ResultSet>(std::move(q), std::move(kinds), m_registry);
}

int SqliteDatabase::execute(const QString& statement, const QVariantMap& params)
{
    const TranslatedStatement translated = m_translator.translate(statement);
    if (translated.returnsRows) {
        QSqlQuery q = run(translated, params, statement);
        return q.numRowsAffected();
    }
    QSqlQuery& q = preparedWrite(translated, statement);
    bindParameters(q, translated, params);
    const bool done = q.exec();
    // Read the error before the reset that ends the statement.
    const std::optional<EngineError> error = done ? std::nullopt : std::optional<EngineError>(lastError(statement));
    const int rows = done ? q.numRowsAffected() : 0;
    q.finish();
    if (error)
        throw *error;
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
