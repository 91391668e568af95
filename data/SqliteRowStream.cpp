#include "data/SqliteRowStream.h"

#include "data/Database.h"
#include "data/EngineError.h"
#include "data/ResultSet.h"

#include <QAtomicInt>
#include <QDir>
#include <QSqlError>
#include <QSqlRecord>
#include <QUrl>

namespace qz {

namespace {

QString streamConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("%1-stream#%2").arg(QString::fromLatin1(kDatabaseName)).arg(counter.fetchAndAddRelaxed(1));
}

QString readOnlyUri(const QString& path)
{
    return QStringLiteral("file:")
           + QString::fromUtf8(QUrl::toPercentEncoding(QDir::fromNativeSeparators(path), "/"))
           + QStringLiteral("?mode=ro");
}

bool isWordAt(const QString& sql, int i, QLatin1String word)
{
    const int end = i + int(word.size());
    return (i == 0 || sql.at(i - 1).isSpace()) && end < sql.size() && sql.at(end).isSpace()
           && QStringView(sql).mid(i, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

// The statement without its closing ORDER BY, for counts and sums: order does
// not change them, and an ordered scan of a large table costs a lookup per row.
QString withoutFinalOrder(const QString& sql)
{
    int depth = 0;
    QChar quote;
    int orderAt = -1;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (depth == 0 && isWordAt(sql, i, QLatin1String("ORDER"))) {
            orderAt = i;
        } else if (depth == 0 && orderAt >= 0 && isWordAt(sql, i, QLatin1String("LIMIT"))) {
            return sql;
        }
    }
    return orderAt > 0 ? sql.left(orderAt) : sql;
}

} // namespace

SqliteRowStream::SqliteRowStream(const QString& databaseFile, const TranslatedStatement& statement,
                                 const QVariantList& values, int busyTimeoutMs)
    : m_connectionName(streamConnectionName())
    , m_sql(statement.sql)
    , m_values(values)
{
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    m_db.setConnectOptions(
        QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs));
    m_db.setDatabaseName(readOnlyUri(databaseFile));
    try {
        if (!m_db.open())
            throw EngineError(EngineErrors::databaseUnavailable(m_db.lastError().text()));
        // One read transaction holds the snapshot for the count, the rows and the sums.
        if (!m_db.transaction())
            throw EngineError(EngineErrors::busy(m_db.lastError().text()));
        QSqlQuery count = prepared(QStringLiteral("SELECT COUNT(*) FROM (%1)").arg(withoutFinalOrder(m_sql)));
        if (!count.exec())
            raise(count, m_sql);
        m_total = count.next() ? count.value(0).toInt() : 0;
        count.finish();

        m_query = std::make_unique<QSqlQuery>(prepared(m_sql));
        if (!m_query->exec())
            raise(*m_query, m_sql);
        const QSqlRecord record = m_query->record();
        const SchemaDescription& schema = SchemaDescription::standard();
        for (int i = 0; i < record.count(); ++i) {
            m_names.append(record.fieldName(i));
            const ColumnDef* column = schema.findColumn(record.fieldName(i), statement.tables);
            m_kinds.append(column ? std::optional<ColumnKind>(column->kind) : std::nullopt);
        }
        m_atEnd = false;
    } catch (...) {
        close();
        throw;
    }
}

SqliteRowStream::~SqliteRowStream()
{
    close();
}

QSqlQuery SqliteRowStream::prepared(const QString& sql) const
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        raise(q, sql);
    for (const QVariant& value : m_values)
        q.addBindValue(value);
    return q;
}

void SqliteRowStream::raise(const QSqlQuery& query, const QString& context) const
{
    const QSqlError error = query.lastError();
    throw EngineError(EngineErrorEntry{0, 0, 0, error.nativeErrorCode().toInt(),
                                       error.text() + QStringLiteral(" [%1]").arg(context)});
}

int SqliteRowStream::fetch(int count, QList<QVariantList>& rows)
{
    if (m_atEnd || !m_query)
        return 0;
    const int columns = int(m_names.size());
    int fetched = 0;
    while (fetched < count) {
        if (!m_query->next()) {
            if (m_query->lastError().isValid())
                raise(*m_query, m_sql);
            m_atEnd = true;
            break;
        }
        QVariantList row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row.append(typedColumnValue(m_query->value(i), m_kinds.at(i)));
        rows.append(std::move(row));
        ++fetched;
    }
    return fetched;
}

QVariantList SqliteRowStream::aggregate(const QStringList& expressions)
{
    QVariantList result;
    if (expressions.isEmpty() || !m_db.isOpen())
        return result;
    QSqlQuery q = prepared(QStringLiteral("SELECT %1 FROM (%2)").arg(expressions.join(QLatin1Char(',')), withoutFinalOrder(m_sql)));
    if (!q.exec())
        raise(q, expressions.join(QLatin1Char(',')));
    const bool row = q.next();
    for (int i = 0; i < expressions.size(); ++i)
        result.append(row ? q.value(i) : QVariant());
    return result;
}

void SqliteRowStream::close()
{
    m_atEnd = true;
    m_query.reset();
    if (m_db.isValid()) {
        if (m_db.isOpen()) {
            m_db.rollback();
            m_db.close();
        }
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

} // namespace qz
