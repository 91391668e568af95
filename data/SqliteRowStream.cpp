/*
 * Streams the rows of one translated statement through a read-only SQLite connection of its own,
 * which runs a single read transaction so that the rows, the count and the sums all see the same
 * snapshot. The constructor opens and begins that transaction, prepares the row statement with the
 * bound values, records each column's name and kind from the schema, and then registers the
 * stream. readRow steps once per call, packs the cells and queues the row. When the rows run out,
 * letGo closes the connection. remainingCount and aggregate wrap the same text, without its final
 * ORDER BY, in extra statements; once the connection is gone they take no new count and return no
 * sums.
 */
#include "data/SqliteRowStream.h"

#include "data/EngineError.h"
#include "data/SqliteDatabase.h"
#include "data/PackedRow.h"
#include "data/ResultSet.h"
#include "data/SqlTokenizer.h"

#include <sqlite3.h>

namespace qz {

SqliteRowStream::SqliteRowStream(const QString& databaseFile, const TranslatedStatement& statement,
                                 const QVariantList& values, int busyTimeoutMs,
                                 std::shared_ptr<DataSetRegistry> registry)
    : m_sql(statement.sql)
    , m_values(values)
    , m_registry(std::move(registry))
{
    // Any failure closes whatever was opened so far and rethrows; the stream is added to the
    // registry only after everything succeeded.
    try {
        m_db = openSqlite(SqliteDatabase::readingUri(databaseFile), SQLITE_OPEN_READONLY, databaseFile, busyTimeoutMs);
        // One read transaction holds the snapshot for the rows, the count and the sums.
        runSqlite(m_db, "BEGIN");
        // Values are bound by position, the first at 1, in the order they were given.
        m_rows = prepared(m_sql);
        const SchemaDescription& schema = SchemaDescription::standard();
        const int columns = sqlite3_column_count(m_rows.get());
        for (int i = 0; i < columns; ++i) {
            const QString name = QString::fromUtf8(sqlite3_column_name(m_rows.get(), i));
            m_names.append(name);
            // A name not found among the translated statement's tables gets no kind, which leaves
            // its typing to typedSqliteCell.
            const ColumnDef* column = schema.findColumn(name, statement.tables);
            m_kinds.append(column ? std::optional<ColumnKind>(column->kind) : std::nullopt);
        }
    } catch (...) {
        close();
        throw;
    }
    if (m_registry)
        m_registry->add(this);
}

SqliteRowStream::~SqliteRowStream()
{
    close();
}

SqliteStatement SqliteRowStream::prepared(const QString& sql) const
{
    SqliteStatement statement = prepareStatement(m_db, sql);
    for (int i = 0; i < m_values.size(); ++i)
        if (bindSqliteValue(statement.get(), i + 1, m_values.at(i)) != SQLITE_OK)
            throw sqliteError(m_db, sql);
    return statement;
}

int SqliteRowStream::remainingCount()
{
    // The count is taken once, while m_total is still negative; after the rows run out, m_total
    // already holds the exact number read.
    if (m_total < 0 && m_db) {
        const SqliteStatement count = prepared(QStringLiteral("SELECT COUNT(*) FROM (%1)").arg(withoutFinalOrder(m_sql)));
        const int stepped = sqlite3_step(count.get());
        if (stepped != SQLITE_ROW && stepped != SQLITE_DONE)
            throw sqliteError(m_db, m_sql);
        // A count query that yields no row counts as 0.
        m_total = stepped == SQLITE_ROW ? sqlite3_column_int(count.get(), 0) : 0;
    }
    return knownRemainingCount();
}

// The common cells are packed straight from SQLite's bytes; the rest go the
// long way through typedSqliteCell, which stays the one rule for typing.
void SqliteRowStream::packCell(int column)
{
    PackedRowWriter& row = m_row;
    sqlite3_stmt* statement = m_rows.get();
    const std::optional<ColumnKind> kind = m_kinds.at(column);
    const int type = sqlite3_column_type(statement, column);
    // For example, a Date column holding text that addIsoDate rejects falls back to
    // typedSqliteCell for that cell.
    if (type == SQLITE_TEXT && (kind == ColumnKind::Text || kind == ColumnKind::Date)) {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        const int size = sqlite3_column_bytes(statement, column);
        if (kind == ColumnKind::Text)
            row.addText(text, size);
        else if (!row.addIsoDate(text, size))
            row.addValue(typedSqliteCell(statement, column, kind));
        return;
    }
    // A null in a column of known kind keeps that column's type; Blob falls through to the general
    // path.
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
    // An integer stored in a Number column is read as a double, so the whole column has one type.
    if (kind == ColumnKind::Number && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
        row.addReal(sqlite3_column_double(statement, column));
        return;
    }
    row.addValue(typedSqliteCell(statement, column, kind));
}

bool SqliteRowStream::readRow()
{
    if (!m_rows)
        return false;
    const int stepped = sqlite3_step(m_rows.get());
    if (stepped == SQLITE_DONE) {
        // At the end the exact total is known, and the connection closes now rather than when the
        // stream is closed.
        m_total = m_read;
        letGo();
        return false;
    }
    if (stepped != SQLITE_ROW)
        throw sqliteError(m_db, m_sql);
    const int columns = int(m_names.size());
    // m_row is cleared and refilled for each row before being added to the arena.
    m_row.clear();
    for (int i = 0; i < columns; ++i)
        packCell(i);
    m_waiting.append(m_arena->add(m_row.data(), m_row.size()));
    ++m_read;
    return true;
}

// SQLite hands out one row per step; asking for more saves nothing.
bool SqliteRowStream::readMore(int /*wanted*/)
{
    return readRow();
}

QVariantList SqliteRowStream::aggregate(const QStringList& expressions)
{
    QVariantList result;
    if (expressions.isEmpty() || !m_db)
        return result;
    const SqliteStatement totals = prepared(
        QStringLiteral("SELECT %1 FROM (%2)").arg(expressions.join(QLatin1Char(',')), withoutFinalOrder(m_sql)));
    const int stepped = sqlite3_step(totals.get());
    if (stepped != SQLITE_ROW && stepped != SQLITE_DONE)
        throw sqliteError(m_db, expressions.join(QLatin1Char(',')));
    for (int i = 0; i < expressions.size(); ++i)
        result.append(stepped == SQLITE_ROW ? typedSqliteCell(totals.get(), i, std::nullopt) : QVariant());
    return result;
}

void SqliteRowStream::letGo()
{
    m_rows.reset();
    if (m_db) {
        // Closing ends the read transaction and lets the log be reset.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

void SqliteRowStream::close()
{
    letGo();
    m_waiting = {};
    // m_closed keeps a second close, such as the destructor's after an explicit close, from
    // removing the stream twice.
    if (!m_closed && m_registry)
        m_registry->remove(this);
    m_closed = true;
}

} // namespace qz
