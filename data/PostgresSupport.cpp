/*
 * Wraps libpq for the engine. connectServer opens a connection and fixes its session settings.
 * runServer sends one statement through PQexecParams, with its values bound by PgParameters.
 * serverError turns a failed result into an EngineError chosen by its SQLSTATE. Results are
 * requested in text format, so typedServerCell reads each cell from its text, either by the kind
 * the schema declares for its column or by its server type. missingServerTables and
 * notSystemServerDatabase let a caller refuse a database that lacks the schema's tables.
 */
#include "data/PostgresSupport.h"

#include "common/DateText.h"
#include "data/ColumnGuards.h"
#include "data/ResultSet.h"
#include "data/SqlQuoting.h"

#include <QDate>
#include <QSet>

#include <libpq-fe.h>

namespace qz {

namespace {

// Server type numbers of the results the program reads (pg_type.h).
constexpr Oid kBoolOid = 16;
constexpr Oid kByteaOid = 17;
constexpr Oid kInt8Oid = 20;
constexpr Oid kInt2Oid = 21;
constexpr Oid kInt4Oid = 23;
constexpr Oid kOidOid = 26;
constexpr Oid kFloat4Oid = 700;
constexpr Oid kFloat8Oid = 701;
constexpr Oid kNumericOid = 1700;

// A null from libpq becomes an empty string. Surrounding whitespace, such as a message's closing
// newline, is trimmed.
QString serverText(const char* text)
{
    return text ? QString::fromUtf8(text).trimmed() : QString();
}

// The message of a width check the schema named after its column: the same
// words the desktop database's guard raises, so both read alike.
QString widthMessage(const pg_result* result)
{
    // Only a check named "qzw_" followed by a column name is recognised. For any other constraint,
    // or for a table or column the schema lacks, the answer is empty and serverError falls back to
    // the server's own text.
    const QString constraint = serverText(PQresultErrorField(result, PG_DIAG_CONSTRAINT_NAME));
    const QString table = serverText(PQresultErrorField(result, PG_DIAG_TABLE_NAME));
    static const QLatin1String kPrefix("qzw_");
    if (!constraint.startsWith(kPrefix, Qt::CaseInsensitive))
        return {};
    const TableDef* def = SchemaDescription::standard().table(table);
    const ColumnDef* column = def ? def->column(constraint.mid(kPrefix.size())) : nullptr;
    if (!column)
        return {};
    // For a column NAME of width 20 in table ITEM, the message is the too-wide mark followed by
    // "ITEM.NAME 20", in the schema's spelling.
    return QStringLiteral("%1 %2.%3 %4").arg(QLatin1String(kTooWideMark), def->name, column->name).arg(column->width);
}

QByteArray unescapedBytes(const char* text)
{
    size_t length = 0;
    // Text-format bytea arrives escaped. PQunescapeBytea decodes it into memory that must be
    // released with PQfreemem, so the bytes are copied into a QByteArray first. A failed decode
    // gives an empty array.
    unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &length);
    if (!bytes)
        return {};
    QByteArray result(reinterpret_cast<const char*>(bytes), qsizetype(length));
    PQfreemem(bytes);
    return result;
}

QVariant untypedCell(const pg_result* result, int row, int column)
{
    const Oid type = PQftype(result, column);
    if (PQgetisnull(result, row, column))
        return {};
    const char* text = PQgetvalue(result, row, column);
    switch (type) {
    case kInt2Oid:
    case kInt4Oid:
    case kInt8Oid:
    case kOidOid:
        return QByteArray(text).toLongLong();
    case kFloat4Oid:
    case kFloat8Oid:
    case kNumericOid:
        return QByteArray(text).toDouble();
    case kBoolOid:
        // Text-format booleans arrive as "t" or "f" and become the whole numbers 1 or 0, not bool.
        return qlonglong(text[0] == 't' ? 1 : 0);
    case kByteaOid:
        return unescapedBytes(text);
    default:
        // Every other type, dates included, stays as text. With the DateStyle that connectServer
        // sets, dates arrive as yyyy-MM-dd.
        return QString::fromUtf8(text, PQgetlength(result, row, column));
    }
}

} // namespace

void PgConnectionCloser::operator()(pg_conn* connection) const
{
    PQfinish(connection);
}

void PgResultClearer::operator()(pg_result* result) const
{
    PQclear(result);
}

PgConnection connectServer(const QString& address)
{
    const QByteArray info = address.toUtf8();
    // If any step below throws, the unique_ptr closes the connection with PQfinish.
    PgConnection connection(PQconnectdb(info.constData()));
    if (!connection || PQstatus(connection.get()) != CONNECTION_OK) {
        // A null connection has no message to read, so the reason is left empty.
        const QString reason = connection ? serverText(PQerrorMessage(connection.get())) : QString();
        throw EngineError(EngineErrors::databaseUnavailable(
            QStringLiteral("不能连接数据库服务器 %1: %2").arg(address, reason)));
    }
    // The encoding is set before any statement, because every fromUtf8 and toUtf8 in this file
    // assumes UTF-8 both ways.
    if (PQsetClientEncoding(connection.get(), "UTF8") != 0)
        throw serverError(connection.get(), nullptr, address);
    // Each setting runs through runServer and throws on failure, so a connection is returned only
    // with all four in place: ISO dates, the 5000 ms lock wait, floats at full precision and
    // notices below warning suppressed.
    for (const QString& setting : {QStringLiteral("SET DateStyle = 'ISO, YMD'"),
                                   QStringLiteral("SET lock_timeout = %1").arg(kServerLockWaitMs),
                                   QStringLiteral("SET extra_float_digits = 3"),
                                   QStringLiteral("SET client_min_messages = warning")})
        runServer(connection.get(), setting);
    return connection;
}

EngineError serverError(pg_conn* connection, const pg_result* result, const QString& context)
{
    // A missing or broken connection counts as lost, as do the states beginning "08" and 57P01.
    // This is checked first, so a dropped connection is never reported as a constraint or busy
    // error.
    const bool lost = !connection || PQstatus(connection) != CONNECTION_OK;
    QString text = result ? serverText(PQresultErrorMessage(result)) : QString();
    if (text.isEmpty() && connection)
        text = serverText(PQerrorMessage(connection));
    const QString state = result ? serverText(PQresultErrorField(result, PG_DIAG_SQLSTATE)) : QString();
    if (lost || state.startsWith(QLatin1String("08")) || state == QLatin1String("57P01")) {
        return EngineError(EngineErrors::databaseUnavailable(
            QStringLiteral("与数据库服务器的连接已断开, 操作没有完成: %1").arg(text)));
    }
    if (state == QLatin1String("23514") || state == QLatin1String("22001")) {
        // A named width check gives the desktop-style message without the context suffix.
        // Otherwise the same states fall through to the generic too-wide entry below, which
        // carries the server's text.
        const QString width = result ? widthMessage(result) : QString();
        if (!width.isEmpty())
            return EngineError(EngineErrors::valueTooWide(width));
    }
    if (state == QLatin1String("42601") && text.contains(QLatin1String("multiple commands")))
        text = QStringLiteral("一次只能执行一条语句: %1").arg(text);
    // The context is appended to every entry chosen below, but not to the lost-connection or
    // width-check entries above. From runServer, the context is the caller's label or else the
    // statement itself.
    if (!context.isEmpty())
        text += QStringLiteral(" [%1]").arg(context);
    if (state == QLatin1String("23505"))
        return EngineError(EngineErrors::duplicateKey(text));
    if (state == QLatin1String("23514") || state == QLatin1String("22001"))
        return EngineError(EngineErrors::valueTooWide(text));
    if (state == QLatin1String("55P03") || state == QLatin1String("40001") || state == QLatin1String("40P01"))
        return EngineError(EngineErrors::busy(text));
    if (state == QLatin1String("23503"))
        return EngineError(EngineErrors::tableInUse(text));
    // No entry of the engine stands for the rest; the SQLSTATE, read as a
    // base-36 number, stays as the native code for whoever looks further.
    return EngineError(EngineErrorEntry{0, 0, 0, state.toInt(nullptr, 36), text});
}

PgParameters::PgParameters(const QVariantList& values)
{
    const qsizetype n = values.size();
    m_values.reserve(n);
    m_pointers.reserve(n);
    m_lengths.reserve(n);
    m_formats.reserve(n);
    m_types.reserve(n);
    for (const QVariant& value : values) {
        QByteArray bytes;
        bool binary = false;
        // A null QVariant stays a null QByteArray. Its pointer below becomes nullptr, which libpq
        // sends as SQL NULL.
        if (value.isNull()) {
            bytes = QByteArray();
        } else {
            switch (value.typeId()) {
            // Blobs go in binary format with the bytea type, so their bytes need no escaping.
            // Every other value goes as text with type 0, which leaves the server to infer the
            // type from the statement.
            case QMetaType::QByteArray:
                bytes = value.toByteArray();
                binary = true;
                break;
            case QMetaType::QDate:
                bytes = storedDate(value.toDate()).toLatin1();
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                // Seventeen significant digits let the server read back exactly the same double.
                bytes = QByteArray::number(value.toDouble(), 'g', 17);
                break;
            case QMetaType::Bool:
                bytes = value.toBool() ? "true" : "false";
                break;
            default: {
                // Lone surrogates become U+FFFD, as the desktop database stores them.
                const QString text = withoutLoneSurrogates(value.toString());
                // The server's texts end at a NUL; the column checks refuse
                // control characters, so a cut value must not slip past them.
                if (text.contains(QChar(0)))
                    throw EngineError(EngineErrors::valueTooWide(
                        QStringLiteral("%1 文本中有控制字符").arg(QLatin1String(kTooWideMark))));
                bytes = text.toUtf8();
                break;
            }
            }
            // A value that produced a null array, such as an empty string, becomes an empty
            // non-null array, so only a null QVariant reaches the server as NULL.
            if (bytes.isNull())
                bytes = QByteArray("");
        }
        m_values.append(bytes);
        m_formats.push_back(binary ? 1 : 0);
        m_types.push_back(binary ? kByteaOid : 0);
        m_lengths.push_back(int(bytes.size()));
    }
    // The pointers point into the finished list's byte arrays. They stay valid only while this
    // PgParameters lives, so runServer keeps it alive across PQexecParams.
    for (const QByteArray& bytes : m_values)
        m_pointers.push_back(bytes.isNull() ? nullptr : bytes.constData());
}

PgResult runServer(pg_conn* connection, const QString& sql, const QVariantList& values, const QString& context)
{
    const QByteArray text = sql.toUtf8();
    // Always the extended protocol: it runs exactly one statement, never a
    // second one hidden behind a semicolon.
    const PgParameters parameters(values);
    // The final 0 asks for text-format results, which untypedCell expects.
    PgResult result(PQexecParams(connection, text.constData(), parameters.count(), parameters.types(),
                                 parameters.values(), parameters.lengths(), parameters.formats(), 0));
    // A null result is treated as a fatal error and reported through the connection's message.
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status == PGRES_EMPTY_QUERY)
        throw EngineError(EngineErrorEntry{0, 0, 0, 1, QStringLiteral("语句为空 [%1]").arg(context.isEmpty() ? sql : context)});
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
        throw serverError(connection, result.get(), context.isEmpty() ? sql : context);
    return result;
}

QStringList missingServerTables(pg_conn* connection)
{
    const PgResult result = runServer(connection,
                                      QStringLiteral("SELECT upper(table_name) FROM information_schema.tables "
                                                     "WHERE table_schema = current_schema()"));
    QSet<QString> present;
    for (int row = 0; row < PQntuples(result.get()); ++row)
        present.insert(QString::fromUtf8(PQgetvalue(result.get(), row, 0)));
    QStringList missing;
    for (const TableDef& table : SchemaDescription::standard().tables())
        if (!present.contains(table.name.toUpper()))
            missing.append(table.name);
    return missing;
}

EngineError notSystemServerDatabase(const QString& address, const QStringList& missing)
{
    // When every schema table is missing, the message says none are present. Otherwise it gives
    // the count and at most the first three names, e.g. five missing gives "缺少 5 个表: A, B, C".
    const QString found = missing.size() == SchemaDescription::standard().tables().size()
                              ? QStringLiteral("没有本系统的表")
                              : QStringLiteral("缺少 %1 个表: %2").arg(missing.size()).arg(missing.mid(0, 3).join(QStringLiteral(", ")));
    return EngineError(
        EngineErrors::databaseUnavailable(QStringLiteral("服务器上的数据库不是本系统的数据库(%1): %2").arg(found, address)));
}

void describeServerColumns(const pg_result* result, const QStringList& tables, QStringList& names,
                           QList<std::optional<ColumnKind>>& kinds)
{
    const SchemaDescription& schema = SchemaDescription::standard();
    const int columns = PQnfields(result);
    // One entry per result column is appended, in order, and nothing is cleared. A column the
    // schema cannot find in `tables` keeps the server's name and gets no kind.
    for (int i = 0; i < columns; ++i) {
        const QString name = QString::fromUtf8(PQfname(result, i));
        const ColumnDef* column = schema.findColumn(name, tables);
        names.append(column ? column->name : name);
        kinds.append(column ? std::optional<ColumnKind>(column->kind) : std::nullopt);
    }
}

QVariant typedServerCell(const pg_result* result, int row, int column, std::optional<ColumnKind> kind)
{
    // A text-kind cell is taken straight from its bytes and length, so a text column never becomes
    // a number, whatever its server type.
    if (kind == ColumnKind::Text && !PQgetisnull(result, row, column))
        return QString::fromUtf8(PQgetvalue(result, row, column), PQgetlength(result, row, column));
    return typedColumnValue(untypedCell(result, row, column), kind);
}

} // namespace qz
