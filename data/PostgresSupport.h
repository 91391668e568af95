#pragma once

#include "data/EngineError.h"
#include "data/SchemaDescription.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

struct pg_conn;
struct pg_result;

namespace qz {

// The pieces every use of libpq shares: one connection set-up, one binder,
// one typing of cells, one way from a server error to an EngineError.

struct PgConnectionCloser {
    void operator()(pg_conn* connection) const;
};
using PgConnection = std::unique_ptr<pg_conn, PgConnectionCloser>;

struct PgResultClearer {
    void operator()(pg_result* result) const;
};
using PgResult = std::unique_ptr<pg_result, PgResultClearer>;

// How long a statement waits for a row or table another seat holds before
// it gives up with the busy entry; the same wait a desktop connection has.
inline constexpr int kServerLockWaitMs = 5000;

// Connects to the server database a "postgresql://" address names, in UTF-8,
// with ISO dates and the lock wait above. Raises EngineError 10770 with the
// server's reason when it cannot.
PgConnection connectServer(const QString& address);

// The engine error for a failed result (or, without one, the connection's
// last error). The SQLSTATE decides the entry:
//   23505 → duplicate key (9729); 23514, 22001 → value too wide (10029);
//   55P03, 40001, 40P01 → busy (10243); 23503 → still referenced (9734);
//   a lost connection → database unavailable (10770).
// A width check's own name gives the same message the desktop database gives.
EngineError serverError(pg_conn* connection, const pg_result* result, const QString& context = {});

// A statement's parameters in libpq's text format (blobs binary), null for NULL.
class PgParameters {
public:
    explicit PgParameters(const QVariantList& values);
    int count() const { return int(m_values.size()); }
    const char* const* values() const { return m_pointers.data(); }
    const int* lengths() const { return m_lengths.data(); }
    const int* formats() const { return m_formats.data(); }
    const unsigned int* types() const { return m_types.data(); }

private:
    QList<QByteArray> m_values;
    std::vector<const char*> m_pointers;
    std::vector<int> m_lengths;
    std::vector<int> m_formats;
    std::vector<unsigned int> m_types;
};

// Runs a statement and answers its result; raises serverError unless it
// gave rows or finished.
PgResult runServer(pg_conn* connection, const QString& sql, const QVariantList& values = {},
                   const QString& context = {});

// The tables of the schema the connection's database lacks.
QStringList missingServerTables(pg_conn* connection);
// The refusal (10770) of a server database that lacks `missing` tables.
EngineError notSystemServerDatabase(const QString& address, const QStringList& missing);

// The names and declared kinds of a result's columns: names the schema knows
// come back in its spelling (the server answers them in lower case).
void describeServerColumns(const pg_result* result, const QStringList& tables, QStringList& names,
                           QList<std::optional<ColumnKind>>& kinds);

// A cell typed by its column's declared kind, as ResultSet::value types it;
// a column of no known kind gives what its server type stands for (whole
// numbers, floating numbers, texts; dates as "yyyy-MM-dd" texts).
QVariant typedServerCell(const pg_result* result, int row, int column, std::optional<ColumnKind> kind);

} // namespace qz
