#pragma once

#include "data/EngineError.h"
#include "data/SchemaDescription.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace qz {

// The pieces every use of SQLite's C interface shares: one binder, one
// typing of cells, one way from a result code to an EngineError.

struct SqliteStatementFinalizer {
    void operator()(sqlite3_stmt* statement) const;
};
using SqliteStatement = std::unique_ptr<sqlite3_stmt, SqliteStatementFinalizer>;

// "file:" URI of a database path with its mode ("rw", "ro"); characters a
// URI reserves are escaped.
QByteArray sqliteFileUri(const QString& path, const char* mode);

// The engine error for SQLite's result code and message. A context (the
// statement as written) is added to the message, except for the column
// guards' own messages, which the person sees.
EngineError sqliteError(int extendedCode, const QString& message, const QString& context = {});
// The error of the last call on a connection, read from the connection's
// own message, which is the failing statement's.
EngineError sqliteError(sqlite3* db, const QString& context = {});

// Prepares exactly one statement. Blanks and comments after it are allowed;
// a second statement, or a text without any, is refused with a message of
// its own rather than silently cut.
SqliteStatement prepareStatement(sqlite3* db, const QString& sql, const QString& context = {});

// Binds one value: texts as UTF-8 (a lone surrogate becomes U+FFFD first),
// whole numbers as integers, other numbers as reals, dates as "YYYY-MM-DD",
// byte arrays as blobs, null of any type as NULL. Answers SQLite's code.
int bindSqliteValue(sqlite3_stmt* statement, int index, const QVariant& value);

// A cell typed by its column's declared kind: a text column always gives a
// text ("" for NULL), a date a QDate or a null QDate, a number a double or
// null; a column of no known kind gives what SQLite holds.
QVariant typedSqliteCell(sqlite3_stmt* statement, int column, std::optional<ColumnKind> kind);

// Opens a connection by URI without a mutex, with extended result codes and
// a busy timeout; raises the error of the open, naming `path`.
sqlite3* openSqlite(const QByteArray& uri, int flags, const QString& path, int busyTimeoutMs);

// Runs a statement that gives no rows to the caller (pragmas, BEGIN...); an
// error names `context`, or else the statement.
void runSqlite(sqlite3* db, const char* sql, const QString& context = {});

} // namespace qz
