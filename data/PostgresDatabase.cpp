/*
 * Runs desktop-dialect statements on a PostgreSQL server through libpq. Each statement is
 * translated, its parameters are bound by column kind, and it goes out through pipeline(), which
 * sends the BEGIN, SAVEPOINT and RELEASE statements queued by the transaction methods in the same
 * round trip. Statements that start with a read or write keyword are prepared once per connection
 * and cached by translated text, at most 64, the least recently used being deallocated first.
 * m_depth, m_pending and m_prepared are state shared by these methods: close() resets all three,
 * and a lost connection is made again only at depth zero. A query's rows are read whole into a
 * ServerCursor, while a row stream opens its own connection.
 */
#include "data/PostgresDatabase.h"

#include "data/ParameterBinding.h"
#include "data/PostgresRowStream.h"
#include "data/ServerSnapshot.h"
#include "data/SqlTokenizer.h"


#include <libpq-fe.h>

namespace qz {

namespace {

// The rows of a statement already read whole from the server.
class ServerCursor final : public ResultCursor {
public:
    // The result is owned by the cursor; its row count is taken once.
    ServerCursor(PgResult result, QList<std::optional<ColumnKind>> kinds)
        : m_result(std::move(result))
        , m_kinds(std::move(kinds))
        , m_rows(PQntuples(m_result.get()))
    {
    }

    // Appends this row's cells, each converted by its column kind, to `values` without clearing it
    // first; false once every row has been read.
    bool next(QList<QVariant>& values) override
    {
        if (m_row >= m_rows)
            return false;
        for (int i = 0; i < m_kinds.size(); ++i)
            values.append(typedServerCell(m_result.get(), m_row, i, m_kinds.at(i)));
        ++m_row;
        return true;
    }

private:
    PgResult m_result;
    QList<std::optional<ColumnKind>> m_kinds;
    int m_rows = 0;
    int m_row = 0;
};

} // namespace

// Connecting here means construction throws when the server cannot be reached or lacks the
// system's tables.
PostgresDatabase::PostgresDatabase(const QString& address)
    : m_address(address)
{
    reopen();
}

PostgresDatabase::~PostgresDatabase()
{
    close();
}

// The new connection is checked before being kept, so a failed check leaves the database closed.
void PostgresDatabase::reopen()
{
    close();
    PgConnection connection = connectServer(m_address);
    if (const QStringList missing = missingServerTables(connection.get()); !missing.isEmpty())
        throw notSystemServerDatabase(m_address, missing);
    m_connection = std::move(connection);
}

bool PostgresDatabase::isOpen() const
{
    return m_connection != nullptr;
}

void PostgresDatabase::close()
{
    // Open data sets are closed before their connection goes.
    if (m_registry)
        m_registry->closeAll();
    m_connection.reset();
    // Prepared names belong to the old session, and unsent transaction statements are dropped with
    // the transaction they began.
    m_prepared.clear();
    m_pending.clear();
    m_depth = 0;
}

void PostgresDatabase::requireOpen()
{
    if (!m_connection)
        throw EngineError(EngineErrors::databaseUnavailable(QStringLiteral("数据库没有打开")));
    // A connection lost between transactions is made again: the server may
    // have restarted meanwhile. Inside one, the work is gone and says so.
    if (PQstatus(m_connection.get()) != CONNECTION_OK && m_depth == 0) {
        // A new session knows none of the old one's prepared statements.
        m_prepared.clear();
        // connectServer may throw, leaving the cache already empty.
        m_connection = connectServer(m_address);
    }
}

namespace {

// Only statements starting with one of these words are prepared; others, such as schema changes,
// are sent as they are. Leading blanks are ignored.
bool isPreparable(const QString& sql)
{
    const QStringView text = QStringView(sql).trimmed();
    for (const char* word : {"SELECT", "INSERT", "UPDATE", "DELETE", "WITH", "VALUES"})
        if (text.startsWith(QLatin1String(word), Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

QByteArray PostgresDatabase::preparedName(const TranslatedStatement& translated, const PgParameters& parameters,
                                          const QString& original)
{
    constexpr int kPreparedStatements = 64;
    // Keyed by translated text, so the same statement with other values reuses its prepared name.
    auto found = m_prepared.find(translated.sql);
    if (found != m_prepared.end()) {
        found->lastUse = ++m_uses;
        return found->name;
    }
    // With 64 already cached, a 65th statement first finds the entry with the smallest lastUse by
    // a linear scan and deallocates it on the server.
    if (m_prepared.size() >= kPreparedStatements) {
        auto oldest = m_prepared.begin();
        for (auto it = m_prepared.begin(); it != m_prepared.end(); ++it)
            if (it->lastUse < oldest->lastUse)
                oldest = it;
        runServer(m_connection.get(), QStringLiteral("DEALLOCATE ") + QString::fromLatin1(oldest->name));
        m_prepared.erase(oldest);
    }
    // The counter is never reset, so names stay unique across reconnections of this object.
    const QByteArray name = "qz_s" + QByteArray::number(++m_names);
    const QByteArray text = translated.sql.toUtf8();
    // Only the parameter types are given here; the values come with each execution.
    const PgResult prepared(PQprepare(m_connection.get(), name.constData(), text.constData(), parameters.count(),
                                      parameters.types()));
    if (!prepared || PQresultStatus(prepared.get()) != PGRES_COMMAND_OK)
        throw serverError(m_connection.get(), prepared.get(), original);
    // Cached only after the server accepted it, so a failed prepare leaves the cache unchanged.
    m_prepared.insert(translated.sql, Prepared{name, ++m_uses});
    return name;
}

void PostgresDatabase::forgetPrepared()
{
    if (m_prepared.isEmpty())
        return;
    m_prepared.clear();
    // The cache is emptied even when DEALLOCATE cannot be sent: a new session starts with none
    // anyway.
    if (m_connection && PQstatus(m_connection.get()) == CONNECTION_OK)
        runServer(m_connection.get(), QStringLiteral("DEALLOCATE ALL"));
}

PgResult PostgresDatabase::run(const TranslatedStatement& translated, const QVariantMap& params,
                               const QString& original)
{
    try {
        return runOnce(translated, params, original);
    } catch (const EngineError& e) {
        // A read outside any transaction is tried once more on a new
        // connection: the server may have restarted since the last action.
        // A write is not, since it may have been done before the answer was lost.
        const bool lost = m_connection && PQstatus(m_connection.get()) != CONNECTION_OK;
        // Anything but a lost connection, a statement inside a transaction, or a statement that
        // returns no rows is raised as it came.
        if (!lost || m_depth > 0 || !translated.returnsRows)
            throw;
    }
    // The second try reconnects in requireOpen, since the connection is lost and the depth is
    // zero.
    return runOnce(translated, params, original);
}

PgResult PostgresDatabase::runOnce(const TranslatedStatement& translated, const QVariantMap& params,
                                   const QString& original)
{
    requireOpen();
    const QVariantList values = boundValues(translated, params);
    const PgParameters parameters(values);
    // Statements that are not prepared go out with their parameters in a single pipeline step.
    if (!isPreparable(translated.sql)) {
        const QByteArray text = translated.sql.toUtf8();
        PgResult result = pipeline(
            [&](pg_conn* c) {
                return PQsendQueryParams(c, text.constData(), parameters.count(), parameters.types(),
                                         parameters.values(), parameters.lengths(), parameters.formats(), 0)
                       == 1;
            },
            original);
        // After a schema change every cached prepared statement is deallocated and forgotten, so
        // later uses prepare again against the new schema.
        if (changesSchema(translated.sql))
            forgetPrepared();
        return result;
    }
    // Preparing happens outside a transaction's pipeline: a failed prepare
    // must not cost the pending BEGIN.
    if (!m_prepared.contains(translated.sql) && !m_pending.isEmpty())
        pipeline({}, original);
    // This may evict and deallocate an old statement, and raises a failed prepare before anything
    // else is sent.
    const QByteArray name = preparedName(translated, parameters, original);
    return pipeline(
        [&](pg_conn* c) {
            return PQsendQueryPrepared(c, name.constData(), parameters.count(), parameters.values(),
                                       parameters.lengths(), parameters.formats(), 0)
                   == 1;
        },
        original);
}

// No parameters; errors name `context`, or the SQL itself when the context is empty. Pending
// transaction statements go along.
PgResult PostgresDatabase::runHere(const QString& sql, const QString& context)
{
    const QByteArray text = sql.toUtf8();
    return pipeline(
        [&](pg_conn* c) { return PQsendQueryParams(c, text.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0) == 1; },
        context.isEmpty() ? sql : context);
}

PgResult PostgresDatabase::pipeline(const std::function<bool(pg_conn*)>& send, const QString& context)
{
    pg_conn* c = m_connection.get();
    // The queue is emptied before anything is sent, so a failure never leaves its statements to be
    // sent a second time.
    const QStringList pending = std::exchange(m_pending, {});
    // Nothing queued and nothing to send costs no round trip and answers a null result.
    if (pending.isEmpty() && !send)
        return {};
    if (PQenterPipelineMode(c) != 1)
        throw serverError(c, nullptr, context);
    QList<QByteArray> texts;
    bool sent = true;
    for (const QString& statement : pending) {
        texts.append(statement.toUtf8());
        // Once one send fails, the short-circuit skips every later one.
        sent = sent && PQsendQueryParams(c, texts.last().constData(), 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
    }
    if (send)
        sent = sent && send(c);
    sent = sent && PQpipelineSync(c) == 1;
    // Every result is read, up to the sync, so the connection is ready again.
    PgResult last;
    PgResult failure;
    QString failedStatement;
    // One result is awaited per queued statement, plus one for `send` when there is one.
    const int statements = int(pending.size()) + (send ? 1 : 0);
    for (int i = 0; sent && i < statements; ++i) {
        PgResult result(PQgetResult(c));
        if (!result)
            break;
        const ExecStatusType status = PQresultStatus(result.get());
        // Any further results of this statement are cleared, so the next PQgetResult belongs to
        // the next statement.
        while (PGresult* extra = PQgetResult(c))
            PQclear(extra);
        // Only the first failure is kept; results after it go to `last` whatever their status.
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK && status != PGRES_EMPTY_QUERY && !failure) {
            // An index inside the queue names that queued statement; past it, the failing
            // statement is the caller's.
            failedStatement = i < pending.size() ? pending.at(i) : context;
            failure = std::move(result);
        } else {
            last = std::move(result);
        }
    }
    if (sent) {
        // Results are read up to the sync marker, so leaving pipeline mode finds nothing unread.
        while (PGresult* rest = PQgetResult(c)) {
            const bool sync = PQresultStatus(rest) == PGRES_PIPELINE_SYNC;
            PQclear(rest);
            if (sync)
                break;
        }
    }
    // Pipeline mode is left before any error is raised, so the connection stays usable.
    PQexitPipelineMode(c);
    if (!sent)
        throw serverError(c, nullptr, context);
    if (failure)
        throw serverError(c, failure.get(), failedStatement);
    // An empty statement is raised as an error rather than answered with no rows.
    if (last && PQresultStatus(last.get()) == PGRES_EMPTY_QUERY)
        throw EngineError(EngineErrorEntry{0, 0, 0, 1, QStringLiteral("语句为空 [%1]").arg(context)});
    return last;
}

std::unique_ptr<ResultSet> PostgresDatabase::openQuery(const QString& statement, const QVariantMap& params)
{
    const TranslatedStatement translated = m_translator.translate(statement);
    PgResult result = run(translated, params, statement);
    QStringList names;
    QList<std::optional<ColumnKind>> kinds;
    describeServerColumns(result.get(), translated.tables, names, kinds);
    auto cursor = std::make_unique<ServerCursor>(std::move(result), kinds);
    return std::make_unique<ResultSet>(std::move(cursor), names, kinds, m_registry);
}

int PostgresDatabase::execute(const QString& statement, const QVariantMap& params)
{
    const TranslatedStatement translated = m_translator.translate(statement);
    const PgResult result = run(translated, params, statement);
    // PQcmdTuples gives the number of affected rows as text; for a statement without a count it is
    // empty, and toInt() gives 0.
    return QByteArray(PQcmdTuples(result.get())).toInt();
}

std::unique_ptr<RowStream> PostgresDatabase::openRowStream(const QString& statement, const QVariantMap& params)
{
    requireOpen();
    const TranslatedStatement translated = m_translator.translate(statement);
    // Parameters are bound here, but the stream opens its own connection to the same address.
    return std::make_unique<PostgresRowStream>(m_address, translated, boundValues(translated, params), m_registry);
}

QStringList PostgresDatabase::tableNames()
{
    requireOpen();
    const PgResult result = runHere(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE "
                                                   "table_schema = current_schema() AND table_type = 'BASE TABLE'"));
    QStringList names;
    for (int row = 0; row < PQntuples(result.get()); ++row) {
        const QString name = QString::fromUtf8(PQgetvalue(result.get(), row, 0));
        const TableDef* table = SchemaDescription::standard().table(name);
        // A table the schema knows is named as the schema spells it.
        names.append(table ? table->name : name);
    }
    names.sort();
    return names;
}

void PostgresDatabase::closeAllDataSets()
{
    m_registry->closeAll();
}

namespace {

// A savepoint still waiting to be sent holds nothing: ending it, either
// way, only takes it (and what waits after it) off the list.
bool dropUnsentSavepoint(QStringList& pending, int level)
{
    // Savepoint numbers are the depth before the increment: ending the inner level of ["BEGIN",
    // "SAVEPOINT qz_level_1"] finds that savepoint at index 1 and leaves ["BEGIN"].
    const qsizetype at = pending.indexOf(QStringLiteral("SAVEPOINT qz_level_%1").arg(level));
    if (at < 0)
        return false;
    // Everything queued after the savepoint goes too, since it belongs inside that savepoint.
    pending.erase(pending.begin() + at, pending.end());
    return true;
}

} // namespace

void PostgresDatabase::beginTransaction()
{
    requireOpen();
    // The outermost level begins a transaction; deeper levels queue a savepoint, so the second
    // beginTransaction() queues qz_level_1.
    m_pending.append(m_depth == 0 ? QStringLiteral("BEGIN") : QStringLiteral("SAVEPOINT qz_level_%1").arg(m_depth));
    ++m_depth;
}

void PostgresDatabase::commit()
{
    if (!m_connection)
        throw EngineError(EngineErrors::databaseUnavailable(QStringLiteral("数据库没有打开")));
    if (m_depth <= 1) {
        // Whatever happens to the COMMIT, the transaction is over on this side.
        m_depth = 0;
        // BEGIN still at the head of the queue means no statement has run since it, so dropping
        // the queue ends the transaction without a round trip.
        if (m_pending.value(0) == QLatin1String("BEGIN")) {
            // Nothing was sent: there is nothing to commit.
            m_pending.clear();
            return;
        }
        // Any queued RELEASE statements travel in the same round trip as the COMMIT.
        runHere(QStringLiteral("COMMIT"));
        return;
    }
    --m_depth;
    if (dropUnsentSavepoint(m_pending, m_depth))
        return;
    // The RELEASE waits in the queue for the next statement that is sent.
    m_pending.append(QStringLiteral("RELEASE SAVEPOINT qz_level_%1").arg(m_depth));
}

void PostgresDatabase::rollback()
{
    if (m_depth == 0 || !m_connection)
        return;
    // The outermost level, or a lost connection, abandons the whole transaction.
    if (m_depth == 1 || PQstatus(m_connection.get()) != CONNECTION_OK) {
        // BEGIN gone from the head of the queue means it has reached the server.
        const bool sent = m_pending.value(0) != QLatin1String("BEGIN");
        m_pending.clear();
        m_depth = 0;
        // ROLLBACK is sent only while the server still reports a transaction.
        if (sent && PQstatus(m_connection.get()) == CONNECTION_OK
            && PQtransactionStatus(m_connection.get()) != PQTRANS_IDLE)
            runHere(QStringLiteral("ROLLBACK"));
        return;
    }
    --m_depth;
    if (dropUnsentSavepoint(m_pending, m_depth))
        return;
    // What waits belongs inside the savepoint being undone.
    m_pending.clear();
    // Undoing to the savepoint also clears a failed statement's mark on the transaction.
    runHere(QStringLiteral("ROLLBACK TO SAVEPOINT qz_level_%1").arg(m_depth));
    // Releasing after the rollback removes the savepoint, just as commit() does, so the levels
    // stay matched.
    runHere(QStringLiteral("RELEASE SAVEPOINT qz_level_%1").arg(m_depth));
}

void PostgresDatabase::lockTableForWriting(const QString& table)
{
    // The name goes straight into the SQL text, hence the plain-name check; a table lock lasts
    // until the transaction ends, hence the depth check.
    if (!isPlainSqlName(table) || m_depth == 0)
        throw DatabaseError(QStringLiteral("不能锁定表 %1").arg(table));
    requireOpen();
    // Conflicts with itself and with every write, not with reads.
    runHere(QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE").arg(table));
}

void PostgresDatabase::snapshotTo(const QString& filePath)
{
    requireOpen();
    // Queued transaction statements are sent first, with the file path as the error context.
    pipeline({}, filePath);
    closeAllDataSets();
    copyServerToDesktopFile(m_address, filePath);
}

} // namespace qz
