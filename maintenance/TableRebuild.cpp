#include "maintenance/TableRebuild.h"

#include "data/EngineError.h"
#include "data/SqliteDatabase.h"
#include "data/SqliteSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

namespace qz {

namespace {

QString quoted(const QString& name)
{
    QString text = name;
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString columnText(sqlite3_stmt* statement, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)));
}

// The cell of a row as a person reads it in a list of refused rows.
QString cellText(sqlite3_stmt* statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL:
        return QStringLiteral("NULL");
    case SQLITE_BLOB:
        return QStringLiteral("(%1 字节)").arg(sqlite3_column_bytes(statement, column));
    default:
        return columnText(statement, column);
    }
}

// Runs a statement on `db` and answers the first column of every row; an
// error raises, naming the statement.
QStringList firstColumn(sqlite3* db, const QString& sql)
{
    SqliteStatement statement = prepareStatement(db, sql);
    QStringList values;
    int stepped;
    while ((stepped = sqlite3_step(statement.get())) == SQLITE_ROW)
        values.append(columnText(statement.get(), 0));
    if (stepped != SQLITE_DONE)
        throw sqliteError(db, sql);
    return values;
}

// Whether an integrity_check answered "ok" and nothing else.
bool saysOk(const QStringList& answer)
{
    return answer.size() == 1 && answer.first() == QLatin1String("ok");
}

// The stored definitions in the order a new file takes them: tables, the
// unique indexes (which refuse rows while the tables fill), the rest after.
struct StoredDefinitions {
    QStringList tables;
    QStringList uniqueIndexes;
    QStringList later; // other indexes, views, triggers
};

StoredDefinitions storedDefinitions(sqlite3* db)
{
    SqliteStatement statement = prepareStatement(
        db, QStringLiteral("SELECT type, sql FROM old.sqlite_schema WHERE sql IS NOT NULL "
                           "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid"));
    StoredDefinitions found;
    int stepped;
    while ((stepped = sqlite3_step(statement.get())) == SQLITE_ROW) {
        const QString type = columnText(statement.get(), 0);
        const QString sql = columnText(statement.get(), 1);
        if (type == QLatin1String("table"))
            found.tables.append(sql);
        else if (type == QLatin1String("index") && sql.startsWith(QLatin1String("CREATE UNIQUE"), Qt::CaseInsensitive))
            found.uniqueIndexes.append(sql);
        else
            found.later.append(sql);
    }
    if (stepped != SQLITE_DONE)
        throw sqliteError(db, QStringLiteral("sqlite_schema"));
    return found;
}

// The positions of a table's key columns in SELECT *; empty for a table
// without key, whose rows are then named by their rowid.
QList<int> keyColumns(sqlite3* db, const QString& table)
{
    SqliteStatement statement = prepareStatement(db, QStringLiteral("PRAGMA main.table_info(%1)").arg(quoted(table)));
    QList<QPair<int, int>> keys; // (place in the key, column)
    int stepped;
    while ((stepped = sqlite3_step(statement.get())) == SQLITE_ROW) {
        const int place = sqlite3_column_int(statement.get(), 5);
        if (place > 0)
            keys.append({place, sqlite3_column_int(statement.get(), 0)});
    }
    if (stepped != SQLITE_DONE)
        throw sqliteError(db, table);
    std::sort(keys.begin(), keys.end());
    QList<int> columns;
    for (const auto& key : keys)
        columns.append(key.second);
    return columns;
}

// Refills one damaged table from the rows its own b-tree still yields: a
// scan from the start in key order (rowid order for the table without key)
// and, when damage stops it, one from the end backwards down to the last row
// the first scan read, so the rows behind a damaged page are saved as well.
// NOT INDEXED: never through an index, whose pages may be the damaged ones.
// The rows are read on the damaged file's own connection: once SQLite met
// the damage, the connection that met it fails every later write.
class DamagedTableRefill {
public:
    DamagedTableRefill(sqlite3* source, sqlite3* target, const QString& table)
        : m_source(source)
        , m_db(target)
        , m_table(table)
        , m_keys(keyColumns(source, table))
    {
    }
    ~DamagedTableRefill()
    {
        for (sqlite3_value* value : m_lastKey)
            sqlite3_value_free(value);
    }
    DamagedTableRefill(const DamagedTableRefill&) = delete;
    DamagedTableRefill& operator=(const DamagedTableRefill&) = delete;

    QStringList run()
    {
        // The rowid table is read with its rowid in front, which the new
        // table keeps.
        m_first = m_keys.isEmpty() ? 1 : 0;
        SqliteStatement forward = prepareStatement(m_source, selectSql(false));
        m_columns = sqlite3_column_count(forward.get()) - m_first;
        prepareWriting(forward.get());
        if (scan(forward.get(), true))
            return m_lines;
        const QString forwardError = QString::fromUtf8(sqlite3_errmsg(m_source));
        // The failed scan ends here; left running it would hold the
        // connection's error for the next statement.
        forward.reset();
        SqliteStatement backward = prepareStatement(m_source, selectSql(!m_lastKey.isEmpty()));
        for (int i = 0; i < m_lastKey.size(); ++i)
            sqlite3_bind_value(backward.get(), i + 1, m_lastKey.at(i));
        scan(backward.get(), false);
        m_lines.append(QStringLiteral("%1 数据文件损坏,有记录不能读出(%2),已恢复 %3 条记录")
                           .arg(m_table, forwardError)
                           .arg(m_saved));
        return m_lines;
    }

private:
    QStringList keyNames(const char* direction) const
    {
        QStringList names;
        if (m_keys.isEmpty())
            names.append(QStringLiteral("rowid") + QLatin1String(direction));
        for (int column : m_keys)
            names.append(quoted(m_names.at(column)) + QLatin1String(direction));
        return names;
    }

    QString selectSql(bool afterLastKey)
    {
        if (m_names.isEmpty())
            m_names = columnNames();
        const QString from = QStringLiteral("SELECT %1* FROM main.%2 NOT INDEXED")
                                 .arg(m_keys.isEmpty() ? QStringLiteral("rowid, ") : QString(), quoted(m_table));
        if (m_lastKey.isEmpty() && !afterLastKey)
            return from + QStringLiteral(" ORDER BY ") + keyNames("").join(QStringLiteral(", "));
        QString sql = from;
        if (afterLastKey) {
            QStringList marks;
            for (int i = 0; i < m_lastKey.size(); ++i)
                marks.append(QStringLiteral("?"));
            sql += QStringLiteral(" WHERE (%1) > (%2)").arg(keyNames("").join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        }
        return sql + QStringLiteral(" ORDER BY ") + keyNames(" DESC").join(QStringLiteral(", "));
    }

    QStringList columnNames() const
    {
        SqliteStatement statement = prepareStatement(m_source, QStringLiteral("SELECT * FROM main.%1").arg(quoted(m_table)));
        QStringList names;
        for (int i = 0; i < sqlite3_column_count(statement.get()); ++i)
            names.append(QString::fromUtf8(sqlite3_column_name(statement.get(), i)));
        return names;
    }

    void prepareWriting(sqlite3_stmt* reading)
    {
        QStringList names;
        QStringList marks;
        for (int i = 0; i < m_first + m_columns; ++i) {
            names.append(i < m_first ? QStringLiteral("rowid") : quoted(QString::fromUtf8(sqlite3_column_name(reading, i))));
            marks.append(QStringLiteral("?"));
        }
        m_writing = prepareStatement(m_db, QStringLiteral("INSERT INTO main.%1 (%2) VALUES (%3)")
                                               .arg(quoted(m_table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    }

    // Copies the rows the statement yields; true when it read to its end.
    bool scan(sqlite3_stmt* reading, bool rememberKey)
    {
        int stepped;
        while ((stepped = sqlite3_step(reading)) == SQLITE_ROW) {
            copyRow(reading);
            if (rememberKey)
                rememberLastKey(reading);
        }
        return stepped == SQLITE_DONE;
    }

    void rememberLastKey(sqlite3_stmt* reading)
    {
        for (sqlite3_value* value : m_lastKey)
            sqlite3_value_free(value);
        m_lastKey.clear();
        if (m_keys.isEmpty())
            m_lastKey.append(sqlite3_value_dup(sqlite3_column_value(reading, 0)));
        for (int column : m_keys)
            m_lastKey.append(sqlite3_value_dup(sqlite3_column_value(reading, m_first + column)));
    }

    void copyRow(sqlite3_stmt* reading)
    {
        sqlite3_stmt* writing = m_writing.get();
        sqlite3_reset(writing);
        for (int i = 0; i < m_first + m_columns; ++i)
            sqlite3_bind_value(writing, i + 1, sqlite3_column_value(reading, i));
        const int written = sqlite3_step(writing);
        if (written == SQLITE_DONE) {
            ++m_saved;
            return;
        }
        if ((written & 0xff) != SQLITE_CONSTRAINT)
            throw sqliteError(m_db, m_table);
        m_lines.append(QStringLiteral("%1 的记录不能恢复(%2): %3")
                           .arg(m_table, QString::fromUtf8(sqlite3_errmsg(m_db)), keyText(reading)));
    }

    QString keyText(sqlite3_stmt* reading) const
    {
        if (m_keys.isEmpty())
            return QStringLiteral("ROWID=%1").arg(sqlite3_column_int64(reading, 0));
        QStringList parts;
        for (int column : m_keys)
            parts.append(m_names.at(column) + QLatin1Char('=') + cellText(reading, m_first + column));
        return parts.join(QStringLiteral(", "));
    }

    sqlite3* m_source;
    sqlite3* m_db;
    QString m_table;
    QList<int> m_keys;
    QStringList m_names;
    int m_first = 0;
    int m_columns = 0;
    SqliteStatement m_writing;
    QList<sqlite3_value*> m_lastKey;
    QStringList m_lines;
    qint64 m_saved = 0;
};

void runEach(sqlite3* db, const QStringList& statements)
{
    for (const QString& sql : statements)
        runSqlite(db, sql.toUtf8().constData());
}

// The new file reaches the disk before it may replace anything.
void flushFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0 || ::fsync(fd) != 0) {
        if (fd >= 0)
            ::close(fd);
        throw EngineError(EngineErrors::databaseUnavailable(QStringLiteral("不能写入文件 %1").arg(path)));
    }
    ::close(fd);
}

using Connection = std::unique_ptr<sqlite3, int (*)(sqlite3*)>;

} // namespace

QString repairLineSeparator()
{
    return QString(51, QLatin1Char('-'));
}

TableRebuild::TableRebuild(const QString& databaseDirectory)
    : m_path(SqliteDatabase::databaseFilePath(databaseDirectory))
{
    if (!QFileInfo(m_path).isFile())
        throw EngineError(EngineErrors::databaseUnavailable(QStringLiteral("数据库文件不存在: %1").arg(m_path)));
    m_db = openSqlite(sqliteFileUri(m_path, "ro"), SQLITE_OPEN_READONLY, m_path, SqliteDatabase::kDefaultBusyTimeoutMs);
    try {
        m_tables = firstColumn(m_db, QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table' "
                                                    "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name"));
    } catch (...) {
        close();
        throw;
    }
}

TableRebuild::~TableRebuild()
{
    close();
}

void TableRebuild::close()
{
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
}

TableCheck TableRebuild::checkTable(const QString& table)
{
    TableCheck check{table, {}};
    try {
        const QStringList answer = firstColumn(m_db, QStringLiteral("PRAGMA integrity_check(%1)").arg(quoted(table)));
        if (!saysOk(answer))
            check.problems = answer.isEmpty() ? QStringList{QStringLiteral("integrity_check")} : answer;
    } catch (const EngineError& error) {
        check.problems.append(error.message());
    }
    return check;
}

bool TableRebuild::fileSound()
{
    try {
        return saysOk(firstColumn(m_db, QStringLiteral("PRAGMA integrity_check")));
    } catch (const EngineError&) {
        return false;
    }
}

QStringList TableRebuild::rebuildInto(const QString& targetFile, const QSet<QString>& damaged,
                                      const std::function<void()>& tableDone)
{
    const QString part = targetFile + QStringLiteral(".part");
    QFile::remove(part);
    QStringList lines;
    try {
        Connection db(openSqlite(sqliteFileUri(part, "rwc"), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, part,
                                 SqliteDatabase::kDefaultBusyTimeoutMs),
                      sqlite3_close_v2);
        // Nobody else sees the file until it is complete and checked: the
        // journal stays in memory (a refused row still rolls back alone) and
        // nothing waits for the disk before the file is flushed once.
        runSqlite(db.get(), "PRAGMA journal_mode=MEMORY");
        runSqlite(db.get(), "PRAGMA synchronous=OFF");
        {
            SqliteStatement attach = prepareStatement(db.get(), QStringLiteral("ATTACH DATABASE ? AS old"));
            const QByteArray uri = sqliteFileUri(m_path, "ro");
            sqlite3_bind_text(attach.get(), 1, uri.constData(), int(uri.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(attach.get()) != SQLITE_DONE)
                throw sqliteError(db.get(), m_path);
        }
        const StoredDefinitions definitions = storedDefinitions(db.get());
        runSqlite(db.get(), "BEGIN");
        runEach(db.get(), definitions.tables);
        runEach(db.get(), definitions.uniqueIndexes);
        for (const QString& table : m_tables) {
            if (damaged.contains(table)) {
                const QStringList refused = DamagedTableRefill(m_db, db.get(), table).run();
                if (!refused.isEmpty())
                    lines << refused << repairLineSeparator();
            } else {
                // A sound table is copied as it stands (SQLite moves its
                // records tree by tree, without sorting them again).
                runSqlite(db.get(), QStringLiteral("INSERT INTO main.%1 SELECT * FROM old.%1").arg(quoted(table)).toUtf8());
            }
            if (tableDone)
                tableDone();
        }
        if (!firstColumn(db.get(), QStringLiteral("SELECT name FROM old.sqlite_schema WHERE name = 'sqlite_sequence'")).isEmpty())
            runSqlite(db.get(), "INSERT INTO main.sqlite_sequence SELECT * FROM old.sqlite_sequence");
        runEach(db.get(), definitions.later);
        const QString version = firstColumn(db.get(), QStringLiteral("PRAGMA old.user_version")).value(0);
        runSqlite(db.get(), QStringLiteral("PRAGMA main.user_version=%1").arg(version.toLongLong()).toUtf8());
        runSqlite(db.get(), "COMMIT");
        runSqlite(db.get(), "DETACH DATABASE old");
        const QStringList answer = firstColumn(db.get(), QStringLiteral("PRAGMA integrity_check"));
        if (!saysOk(answer))
            throw EngineError(EngineErrors::databaseUnavailable(
                QStringLiteral("重建的数据库文件没有通过检查: %1").arg(answer.mid(0, 3).join(QStringLiteral("; ")))));
        // The program keeps its database in WAL mode; the new file starts so.
        runSqlite(db.get(), "PRAGMA journal_mode=WAL");
        db.reset();
        flushFile(part);
        QFile::remove(targetFile);
        if (!QFile::rename(part, targetFile))
            throw EngineError(EngineErrors::databaseUnavailable(QStringLiteral("不能写入文件 %1").arg(targetFile)));
    } catch (...) {
        for (const char* side : {"", "-wal", "-shm", "-journal"})
            QFile::remove(part + QLatin1String(side));
        throw;
    }
    return lines;
}

} // namespace qz
