/*
 * Wraps SQLite's C interface for the rest of the data layer. openSqlite opens a connection from a
 * URI that sqliteFileUri builds, prepareStatement compiles exactly one statement, bindSqliteValue
 * turns QVariants into bound parameters and typedSqliteCell turns result cells back into
 * QVariants. Every failure goes through sqliteError, which maps SQLite's extended result code onto
 * an EngineError that is thrown, not returned. Prepared statements live in SqliteStatement handles
 * whose deleter finalizes them, so a statement is released even when a throw unwinds past its
 * handle.
 */
#include "data/SqliteSupport.h"

#include "data/ColumnGuards.h"
#include "data/ResultSet.h"
#include "data/SqlQuoting.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QUrl>

#include <sqlite3.h>

namespace qz {

void SqliteStatementFinalizer::operator()(sqlite3_stmt* statement) const
{
    sqlite3_finalize(statement);
}

QByteArray sqliteFileUri(const QString& path, const char* mode)
{
    // The "/" argument keeps directory separators literal while everything outside the unreserved
    // characters is percent-encoded after backslashes become '/', so "C:\data\a b.db" with "ro"
    // gives "file:C%3A/data/a%20b.db?mode=ro".
    return QByteArrayLiteral("file:") + QUrl::toPercentEncoding(QDir::fromNativeSeparators(path), "/")
           + QByteArrayLiteral("?mode=") + QByteArray(mode);
}

EngineError sqliteError(int extendedCode, const QString& message, const QString& context)
{
    // The low byte of an extended code is its primary code, so a busy or locked code of any
    // subtype lands in the busy branch below.
    const int primary = extendedCode & 0xff;
    // A message that starts with the guard mark is kept free of context and, together with a
    // trigger constraint code, is classed as a value too wide.
    const bool guardMessage = message.startsWith(QLatin1String(kTooWideMark));
    // An empty message falls back to SQLite's generic text for the code, which the overload
    // without a connection relies on.
    QString text = message.isEmpty() ? QString::fromUtf8(sqlite3_errstr(extendedCode)) : message;
    if (!context.isEmpty() && !guardMessage)
        text += QStringLiteral(" [%1]").arg(context);
    // These are exact extended codes, so a constraint failure reported only as the primary
    // SQLITE_CONSTRAINT falls through to the generic entry at the end.
    if (extendedCode == SQLITE_CONSTRAINT_PRIMARYKEY || extendedCode == SQLITE_CONSTRAINT_UNIQUE)
        return EngineError(EngineErrors::duplicateKey(text));
    if (extendedCode == SQLITE_CONSTRAINT_TRIGGER && guardMessage)
        return EngineError(EngineErrors::valueTooWide(text));
    if (primary == SQLITE_CANTOPEN)
        return EngineError(EngineErrors::databaseUnavailable(text));
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return EngineError(EngineErrors::busy(text));
    // No entry of the engine stands for these; the words tell the person what
    // happened, SQLite's code and message stay for whoever repairs the file.
    // A file is checked to be a database before it is opened, so one that
    // SQLite cannot read as one later is damaged.
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)
        return EngineError(EngineErrorEntry{0, 0, 0, extendedCode, QStringLiteral("数据库文件已损坏: %1").arg(text)});
    if (primary == SQLITE_READONLY)
        return EngineError(EngineErrorEntry{0, 0, 0, extendedCode, QStringLiteral("数据库只读: %1").arg(text)});
    // Any other code keeps its extended value in the entry, so callers can still tell one failure
    // from another.
    return EngineError(EngineErrorEntry{0, 0, 0, extendedCode, text});
}

EngineError sqliteError(sqlite3* db, const QString& context)
{
    // A null handle has no message to read, so it is reported as a failure to open, with SQLite's
    // generic text.
    if (!db)
        return sqliteError(SQLITE_CANTOPEN, {}, context);
    return sqliteError(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)), context);
}

SqliteStatement prepareStatement(sqlite3* db, const QString& sql, const QString& context)
{
    const QByteArray utf8 = sql.toUtf8();
    const char* tail = nullptr;
    sqlite3_stmt* raw = nullptr;
    // SQLITE_PREPARE_PERSISTENT tells SQLite the statement may be kept and stepped many times;
    // `tail` receives the first byte after the compiled statement.
    if (sqlite3_prepare_v3(db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &raw, &tail)
        != SQLITE_OK)
        throw sqliteError(db, context.isEmpty() ? sql : context);
    SqliteStatement statement(raw);
    // Preparing succeeds with a null statement when the text holds only blanks or comments; that
    // case is refused here instead of returning an empty handle.
    if (!statement)
        throw sqliteError(SQLITE_ERROR, QStringLiteral("语句为空"), context.isEmpty() ? sql : context);
    // What follows the statement must be blanks or comments: SQLite would
    // otherwise run the first statement and drop the rest without a word.
    const char* end = utf8.constData() + utf8.size();
    // Example: "SELECT 1; SELECT 2" leaves tail at " SELECT 2", which prepares to a statement and
    // is refused; "SELECT 1; -- done" prepares to null with SQLITE_OK and passes.
    if (tail && tail < end) {
        sqlite3_stmt* next = nullptr;
        // The trailing text is prepared only to learn whether it holds a statement, and the result
        // is finalized at once; trailing text that fails to prepare is refused as well.
        const int rc = sqlite3_prepare_v2(db, tail, int(end - tail), &next, nullptr);
        sqlite3_finalize(next);
        if (rc != SQLITE_OK || next)
            throw sqliteError(SQLITE_ERROR,
                              QStringLiteral("一次只能执行一条语句, 多余的部分: %1").arg(QString::fromUtf8(tail).trimmed()),
                              context.isEmpty() ? sql : context);
    }
    return statement;
}

namespace {

int bindText(sqlite3_stmt* statement, int index, const QString& text)
{
    // A null QString binds NULL, while an empty but non-null one binds an empty text.
    if (text.isNull())
        return sqlite3_bind_null(statement, index);
    // Lone surrogates become U+FFFD here, as in the quoting helper, so a value
    // is stored alike whether bound or written into the statement.
    const QByteArray utf8 = withoutLoneSurrogates(text).toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because `utf8` is destroyed
    // when this function returns.
    return sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

} // namespace

int bindSqliteValue(sqlite3_stmt* statement, int index, const QVariant& value)
{
    // Only an invalid or null variant is caught here; a variant holding a null QString goes on to
    // bindText, which binds NULL too.
    if (value.isNull())
        return sqlite3_bind_null(statement, index);
    switch (value.typeId()) {
    case QMetaType::QString:
        // The QString is read in place through constData instead of being converted with toString.
        return bindText(statement, index, *static_cast<const QString*>(value.constData()));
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
    case QMetaType::QDate:
        return bindText(statement, index, value.toDate().toString(Qt::ISODate));
    case QMetaType::QDateTime:
        return bindText(statement, index, value.toDateTime().toString(Qt::ISODateWithMs));
    case QMetaType::QTime:
        return bindText(statement, index, value.toTime().toString(QStringLiteral("hh:mm:ss.zzz")));
    default:
        // Any other type is stored as the text toString gives it.
        return bindText(statement, index, value.toString());
    }
}

namespace {

// A cell as SQLite holds it.
QVariant rawCell(sqlite3_stmt* statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement, column);
    case SQLITE_NULL:
        // NULL comes back as a null variant of type QString, not an invalid one, so it still reads
        // as a text value.
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, column)),
                          sqlite3_column_bytes(statement, column));
    default:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                                 sqlite3_column_bytes(statement, column));
    }
}

} // namespace

QVariant typedSqliteCell(sqlite3_stmt* statement, int column, std::optional<ColumnKind> kind)
{
    const int type = sqlite3_column_type(statement, column);
    // Fast paths skip typedColumnValue for the matching cases: text in a text column, or an
    // integer or real in a number column, read as a double, so the integer 3 becomes 3.0. NULL and
    // every other mix go through rawCell and typedColumnValue.
    if (kind == ColumnKind::Text && type == SQLITE_TEXT)
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                                 sqlite3_column_bytes(statement, column));
    if (kind == ColumnKind::Number && (type == SQLITE_FLOAT || type == SQLITE_INTEGER))
        return sqlite3_column_double(statement, column);
    return typedColumnValue(rawCell(statement, column), kind);
}

sqlite3* openSqlite(const QByteArray& uri, int flags, const QString& path, int busyTimeoutMs)
{
    sqlite3* db = nullptr;
    // SQLITE_OPEN_URI makes SQLite read the "file:" form and its mode; NOMUTEX means one
    // connection must not be used by two threads at once.
    const int opened = sqlite3_open_v2(uri.constData(), &db, flags | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    // The error is built from the returned handle before it is closed, because the message lives
    // in that handle.
    if (opened != SQLITE_OK) {
        const EngineError error = sqliteError(db, path);
        sqlite3_close_v2(db);
        throw error;
    }
    // Extended codes are switched on so that sqliteError's exact comparisons can match on this
    // connection.
    sqlite3_extended_result_codes(db, 1);
    // A locked database is retried for up to this many milliseconds before SQLITE_BUSY comes back,
    // which sqliteError reports as busy.
    sqlite3_busy_timeout(db, busyTimeoutMs);
    return db;
}

void runSqlite(sqlite3* db, const char* sql, const QString& context)
{
    // sqlite3_exec runs every statement in the text, unlike prepareStatement, and stops at the
    // first error.
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw sqliteError(db, context.isEmpty() ? QString::fromUtf8(sql) : context);
}

} // namespace qz
