#include "data/SqliteRowStream.h"

#include "data/Database.h"
#include "data/EngineError.h"
#include "data/PackedRow.h"
#include "data/ResultSet.h"

#include <QDateTime>
#include <QDir>
#include <QUrl>

#include <sqlite3.h>

#include <memory>

namespace qz {

namespace {

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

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

// Binds one value the way the Qt driver does, so that both paths compare alike.
int bindValue(sqlite3_stmt* statement, int index, const QVariant& value)
{
    if (value.isNull())
        return sqlite3_bind_null(statement, index);
    switch (value.typeId()) {
    case QMetaType::QString: {
        const QString& text = *static_cast<const QString*>(value.constData());
        if (text.isNull())
            return sqlite3_bind_null(statement, index);
        return sqlite3_bind_text16(statement, index, text.utf16(), int(text.size() * sizeof(QChar)),
                                   SQLITE_TRANSIENT);
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(statement, index, value.toDouble());
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return sqlite3_bind_int64(statement, index, value.toLongLong());
    case QMetaType::QByteArray: {
        const QByteArray& bytes = *static_cast<const QByteArray*>(value.constData());
        return sqlite3_bind_blob(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::QDateTime:
        return bindValue(statement, index, value.toDateTime().toString(Qt::ISODateWithMs));
    case QMetaType::QTime:
        return bindValue(statement, index, value.toTime().toString(QStringLiteral("hh:mm:ss.zzz")));
    default:
        return bindValue(statement, index, value.toString());
    }
}

// A cell as the Qt driver hands it over, before typing by its column.
QVariant rawCell(sqlite3_stmt* statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement, column);
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, column)),
                          sqlite3_column_bytes(statement, column));
    default:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                                 sqlite3_column_bytes(statement, column));
    }
}

int digitsAt(const unsigned char* text, int from, int count)
{
    int value = 0;
    for (int i = from; i < from + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// "yyyy-MM-dd" read without building a string; an invalid date otherwise.
QDate isoDate(const unsigned char* text, int size)
{
    if (size != 10 || text[4] != '-' || text[7] != '-')
        return {};
    const int year = digitsAt(text, 0, 4);
    const int month = digitsAt(text, 5, 2);
    const int day = digitsAt(text, 8, 2);
    if (year < 0 || month < 0 || day < 0)
        return {};
    return QDate(year, month, day);
}

} // namespace

SqliteRowStream::SqliteRowStream(const QString& databaseFile, const TranslatedStatement& statement,
                                 const QVariantList& values, int busyTimeoutMs)
    : m_sql(statement.sql)
    , m_values(values)
{
    try {
        const int opened = sqlite3_open_v2(readOnlyUri(databaseFile).toUtf8().constData(), &m_db,
                                           SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
        if (opened != SQLITE_OK)
            throw EngineError(EngineErrors::databaseUnavailable(
                m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(opened))));
        sqlite3_busy_timeout(m_db, busyTimeoutMs);
        // One read transaction holds the snapshot for the count, the rows and the sums.
        if (sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw EngineError(EngineErrors::busy(QString::fromUtf8(sqlite3_errmsg(m_db))));
        {
            const Statement count(prepared(QStringLiteral("SELECT COUNT(*) FROM (%1)").arg(withoutFinalOrder(m_sql))));
            const int stepped = sqlite3_step(count.get());
            if (stepped != SQLITE_ROW && stepped != SQLITE_DONE)
                raise(m_sql);
            m_total = stepped == SQLITE_ROW ? sqlite3_column_int(count.get(), 0) : 0;
        }
        m_rows = prepared(m_sql);
        const SchemaDescription& schema = SchemaDescription::standard();
        const int columns = sqlite3_column_count(m_rows);
        for (int i = 0; i < columns; ++i) {
            const QString name = QString::fromUtf8(sqlite3_column_name(m_rows, i));
            m_names.append(name);
            const ColumnDef* column = schema.findColumn(name, statement.tables);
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

sqlite3_stmt* SqliteRowStream::prepared(const QString& sql) const
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK)
        raise(sql);
    for (int i = 0; i < m_values.size(); ++i) {
        if (bindValue(statement, i + 1, m_values.at(i)) != SQLITE_OK) {
            sqlite3_finalize(statement);
            raise(sql);
        }
    }
    return statement;
}

void SqliteRowStream::raise(const QString& context) const
{
    const int code = m_db ? sqlite3_extended_errcode(m_db) : SQLITE_CANTOPEN;
    const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(code));
    throw EngineError(EngineErrorEntry{0, 0, 0, code, message + QStringLiteral(" [%1]").arg(context)});
}

// The common cells are packed straight from SQLite's bytes; the rest go the
// long way through typedColumnValue, which stays the one rule for typing.
void SqliteRowStream::packCell(PackedRowWriter& row, int column) const
{
    const std::optional<ColumnKind> kind = m_kinds.at(column);
    const int type = sqlite3_column_type(m_rows, column);
    if (kind == ColumnKind::Text && type == SQLITE_TEXT) {
        row.addText(reinterpret_cast<const char*>(sqlite3_column_text(m_rows, column)),
                    sqlite3_column_bytes(m_rows, column));
        return;
    }
    if (type == SQLITE_NULL && kind) {
        switch (*kind) {
        case ColumnKind::Text:
            row.addNullText();
            return;
        case ColumnKind::Date:
            row.addNull(QMetaType::fromType<QDate>());
            return;
        case ColumnKind::Number:
            row.addNull(QMetaType::fromType<double>());
            return;
        case ColumnKind::Integer:
            row.addNull(QMetaType::fromType<qlonglong>());
            return;
        case ColumnKind::Blob:
            break;
        }
    }
    if (kind == ColumnKind::Date && type == SQLITE_TEXT) {
        const QDate date = isoDate(sqlite3_column_text(m_rows, column), sqlite3_column_bytes(m_rows, column));
        if (date.isValid()) {
            row.addDate(date);
            return;
        }
    }
    if (kind == ColumnKind::Number && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
        row.addReal(sqlite3_column_double(m_rows, column));
        return;
    }
    row.addValue(typedColumnValue(rawCell(m_rows, column), kind));
}

int SqliteRowStream::fetch(int count, QList<QByteArray>& rows)
{
    if (m_atEnd || !m_rows)
        return 0;
    const int columns = int(m_names.size());
    PackedRowWriter row(columns);
    int fetched = 0;
    while (fetched < count) {
        const int stepped = sqlite3_step(m_rows);
        if (stepped == SQLITE_DONE) {
            m_atEnd = true;
            break;
        }
        if (stepped != SQLITE_ROW)
            raise(m_sql);
        for (int i = 0; i < columns; ++i)
            packCell(row, i);
        rows.append(row.take());
        ++fetched;
    }
    return fetched;
}

QVariantList SqliteRowStream::aggregate(const QStringList& expressions)
{
    QVariantList result;
    if (expressions.isEmpty() || !m_db)
        return result;
    const Statement totals(
        prepared(QStringLiteral("SELECT %1 FROM (%2)").arg(expressions.join(QLatin1Char(',')), withoutFinalOrder(m_sql))));
    const int stepped = sqlite3_step(totals.get());
    if (stepped != SQLITE_ROW && stepped != SQLITE_DONE)
        raise(expressions.join(QLatin1Char(',')));
    for (int i = 0; i < expressions.size(); ++i) {
        if (stepped != SQLITE_ROW || sqlite3_column_type(totals.get(), i) == SQLITE_NULL)
            result.append(QVariant());
        else
            result.append(rawCell(totals.get(), i));
    }
    return result;
}

void SqliteRowStream::close()
{
    m_atEnd = true;
    if (m_rows) {
        sqlite3_finalize(m_rows);
        m_rows = nullptr;
    }
    if (m_db) {
        // Closing ends the read transaction and lets the log be reset.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

} // namespace qz
