/*
 * Streams a query's rows from the server through a cursor on a connection of its own. The
 * constructor opens a read-only repeatable-read transaction, declares the cursor qz_rows on the
 * translated SQL and describes its columns without fetching any rows. readChunk fetches at least
 * 500 rows at a time, packs each row into the one reused PackedRowWriter, copies it into the arena
 * and queues the reference in m_waiting. The count and the aggregates run in the same transaction,
 * so they see the rows' snapshot. A fetch shorter than asked fixes the total and drops the
 * connection, after which no more queries are made.
 */
#include "data/PostgresRowStream.h"

#include "data/SqlTokenizer.h"

#include <QDate>

#include <libpq-fe.h>

namespace qz {

namespace {

// Rows asked of the server at a time, whatever fewer the caller wants.
constexpr int kChunkRows = 500;

} // namespace

PostgresRowStream::PostgresRowStream(const QString& address, const TranslatedStatement& statement,
                                     const QVariantList& values, std::shared_ptr<DataSetRegistry> registry)
    : m_sql(statement.sql)
    , m_values(values)
    , m_registry(std::move(registry))
{
    // Any failure while setting up closes what was opened and raises the error again.
    try {
        m_connection = connectServer(address);
        // One snapshot for the rows, the count and the sums.
        runServer(m_connection.get(), QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
        // The bound values are the DECLARE's parameters, and the untranslated cursor SQL names any
        // error.
        runServer(m_connection.get(), QStringLiteral("DECLARE qz_rows NO SCROLL CURSOR FOR ") + m_sql, m_values,
                  m_sql);
        m_cursorOpen = true;
        // Describing the portal gives the column types without fetching a row.
        const PgResult described(PQdescribePortal(m_connection.get(), "qz_rows"));
        if (!described || PQresultStatus(described.get()) != PGRES_COMMAND_OK)
            throw serverError(m_connection.get(), described.get(), m_sql);
        describeServerColumns(described.get(), statement.tables, m_names, m_kinds);
    } catch (...) {
        close();
        throw;
    }
    // Registered only once construction has succeeded.
    if (m_registry)
        m_registry->add(this);
}

PostgresRowStream::~PostgresRowStream()
{
    close();
}

int PostgresRowStream::remainingCount()
{
    // Counted once: a negative m_total means not yet known. The final ORDER BY is stripped because
    // a count does not need it.
    if (m_total < 0 && m_connection) {
        const PgResult count = runServer(
            m_connection.get(), QStringLiteral("SELECT COUNT(*) FROM (%1) AS qz_all").arg(withoutFinalOrder(m_sql)),
            m_values, m_sql);
        // A count result with no row counts as 0.
        m_total = PQntuples(count.get()) > 0 ? QByteArray(PQgetvalue(count.get(), 0, 0)).toInt() : 0;
    }
    return knownRemainingCount();
}

bool PostgresRowStream::readChunk(int rows)
{
    if (!m_cursorOpen)
        return false;
    const PgResult chunk = runServer(m_connection.get(),
                                     QStringLiteral("FETCH FORWARD %1 FROM qz_rows").arg(qMax(rows, kChunkRows)));
    pg_result* result = chunk.get();
    const int got = PQntuples(result);
    const int columns = int(m_names.size());
    for (int r = 0; r < got; ++r) {
        // The writer is reused row after row; clear() keeps its buffer.
        m_row.clear();
        for (int c = 0; c < columns; ++c) {
            const std::optional<ColumnKind> kind = m_kinds.at(c);
            const bool null = PQgetisnull(result, r, c);
            if (kind == ColumnKind::Text) {
                if (null)
                    m_row.addNullText();
                else
                    m_row.addText(PQgetvalue(result, r, c), PQgetlength(result, r, c));
            } else if (kind == ColumnKind::Date && null) {
                m_row.addNull(QMetaType::fromType<QDate>());
            } else if (kind == ColumnKind::Date && m_row.addIsoDate(PQgetvalue(result, r, c), PQgetlength(result, r, c))) {
            } else if (kind == ColumnKind::Number && null) {
                m_row.addNull(QMetaType::fromType<double>());
            } else if (kind == ColumnKind::Number) {
                m_row.addReal(QByteArray::fromRawData(PQgetvalue(result, r, c), PQgetlength(result, r, c)).toDouble());
            } else {
                m_row.addValue(typedServerCell(result, r, c, kind));
            }
        }
        // The row is copied into the arena, so the writer's buffer can be reused for the next row.
        m_waiting.append(m_arena->add(m_row.data(), m_row.size()));
    }
    m_read += got;
    // A short fetch means the cursor is exhausted: asked 500, got 120, the total becomes
    // everything read so far and the connection is let go.
    if (got < qMax(rows, kChunkRows)) {
        m_total = m_read;
        letGo();
    }
    // False when this fetch brought no rows.
    return got > 0;
}

bool PostgresRowStream::readMore(int wanted)
{
    return readChunk(wanted);
}

QVariantList PostgresRowStream::aggregate(const QStringList& expressions)
{
    QVariantList result;
    if (expressions.isEmpty() || !m_connection)
        return result;
    // The expressions are joined with commas over the whole query, in the snapshot the rows come
    // from.
    const PgResult totals = runServer(m_connection.get(),
                                      QStringLiteral("SELECT %1 FROM (%2) AS qz_all")
                                          .arg(expressions.join(QLatin1Char(',')), withoutFinalOrder(m_sql)),
                                      m_values, expressions.join(QLatin1Char(',')));
    for (int i = 0; i < expressions.size(); ++i)
        result.append(PQntuples(totals.get()) > 0 ? typedServerCell(totals.get(), 0, i, std::nullopt) : QVariant());
    return result;
}

void PostgresRowStream::letGo()
{
    m_cursorOpen = false;
    // Closing the connection ends the read transaction and its snapshot.
    m_connection.reset();
}

void PostgresRowStream::close()
{
    letGo();
    // Queued row references are dropped; m_closed keeps the registry removal to a single time.
    m_waiting = {};
    if (!m_closed && m_registry)
        m_registry->remove(this);
    m_closed = true;
}

} // namespace qz
