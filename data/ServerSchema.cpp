/*
 * Builds and applies the PostgreSQL schema that mirrors the desktop schema, and sets up a server
 * installation for an alias. serverSchemaStatements produces the DDL text: first the width
 * function, then per table the CREATE TABLE, the blank-trimming trigger and the indexes.
 * createServerDatabase validates the address, connects, and runs that DDL together with
 * catalogueStatements in one transaction, but only when every standard table is missing.
 * setUpServerInstallation checks the alias and the address, keeps any alias that already exists,
 * and creates the database the alias then points at.
 */
#include "data/ServerSchema.h"

#include "data/AliasConfig.h"
#include "data/EngineError.h"
#include "data/PostgresSupport.h"
#include "data/ServerAddress.h"


#include <libpq-fe.h>

namespace qz {

namespace {

// The function answers a fixed large width when the text holds a character from the first pattern,
// so every width CHECK fails. Otherwise it counts characters after cutting trailing blanks, then
// adds the number left once the second pattern's range is removed. For 'ab中 ' that is 3 + 1 = 4.
// CREATE OR REPLACE lets it run again on a database that already has it.
constexpr char kWidthFunction[] =
    "CREATE OR REPLACE FUNCTION qz_gbwidth(s text) RETURNS integer LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS "
    "$$ SELECT CASE WHEN s ~ '[\\x01-\\x08\\x0B\\x0C\\x0E-\\x1F\\x7F]' THEN 1073741824 "
    "ELSE char_length(rtrim(s, ' ')) + char_length(regexp_replace(rtrim(s, ' '), '[\\x01-\\x7F]+', '', 'g')) "
    "END $$";

// Text columns always get NOT NULL, an empty default and the width CHECK named qzw_ plus the
// column. Number and Integer columns are NOT NULL only when they are part of the key; dates and
// blobs stay nullable. A Text column NAME of width 20 gives: NAME varchar COLLATE "C" NOT NULL
// DEFAULT '' CONSTRAINT qzw_NAME CHECK (qz_gbwidth(NAME) <= 20).
QString columnDefinition(const TableDef& table, const ColumnDef& column)
{
    const bool key = table.isKeyColumn(column.name);
    switch (column.kind) {
    case ColumnKind::Text:
        return QStringLiteral("%1 varchar COLLATE \"C\" NOT NULL DEFAULT '' CONSTRAINT qzw_%1 CHECK (qz_gbwidth(%1) <= %2)")
            .arg(column.name)
            .arg(column.width);
    case ColumnKind::Date:
        return column.name + QStringLiteral(" date");
    case ColumnKind::Number:
        return column.name + (key ? QStringLiteral(" double precision NOT NULL") : QStringLiteral(" double precision"));
    case ColumnKind::Integer:
        return column.name + (key ? QStringLiteral(" bigint NOT NULL") : QStringLiteral(" bigint"));
    case ColumnKind::Blob:
        return column.name + QStringLiteral(" bytea");
    }
    // A kind outside the cases above yields the bare column name with no type.
    return column.name;
}

// Returns nothing for a table without Text columns. Otherwise it returns two statements: the
// function first, because the trigger names it. coalesce turns an explicit NULL into '' before the
// NOT NULL constraint is checked, since a BEFORE trigger runs first. Every table's trigger is
// named qz_tidy, which PostgreSQL allows because trigger names are scoped per table.
QStringList tidyStatements(const TableDef& table)
{
    QStringList sets;
    for (const ColumnDef& c : table.columns)
        if (c.kind == ColumnKind::Text)
            sets.append(QStringLiteral("NEW.%1 := rtrim(coalesce(NEW.%1, ''), ' ');").arg(c.name));
    if (sets.isEmpty())
        return {};
    const QString function = QStringLiteral("qz_tidy_") + table.name;
    return {QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN %2 RETURN NEW; END $$")
                .arg(function, sets.join(QLatin1Char(' '))),
            QStringLiteral("CREATE TRIGGER qz_tidy BEFORE INSERT OR UPDATE ON %1 FOR EACH ROW EXECUTE FUNCTION %2()")
                .arg(table.name, function)};
}

// An index term that is an expression stands in parentheses on the server.
QString indexTerm(const QString& term)
{
    // For example, upper(NAME) becomes (upper(NAME)), while a plain column name is left as it is.
    return term.contains(QLatin1Char('(')) ? QLatin1Char('(') + term + QLatin1Char(')') : term;
}

} // namespace

QStringList serverSchemaStatements(const SchemaDescription& schema)
{
    // The width function comes first because every Text column's CHECK calls it.
    QStringList statements{QString::fromLatin1(kWidthFunction)};
    for (const TableDef& table : schema.tables()) {
        QStringList parts;
        for (const ColumnDef& c : table.columns)
            parts.append(columnDefinition(table, c));
        if (!table.key.isEmpty())
            parts.append(QStringLiteral("PRIMARY KEY (%1)").arg(table.key.join(QStringLiteral(", "))));
        statements.append(
            QStringLiteral("CREATE TABLE %1 (\n  %2\n)").arg(table.name, parts.join(QStringLiteral(",\n  "))));
        statements += tidyStatements(table);
        for (const IndexDef& index : table.indexes) {
            QStringList terms;
            for (const QString& term : index.terms)
                terms.append(indexTerm(term));
            statements.append(
                QStringLiteral("CREATE INDEX %1 ON %2 (%3)").arg(index.name, table.name, terms.join(QStringLiteral(", "))));
        }
    }
    return statements;
}

SetupOutcome createServerDatabase(const QString& address)
{
    const QString problem = serverAddressProblem(address);
    if (!problem.isEmpty())
        throw EngineError(EngineErrors::databaseUnavailable(problem));
    const PgConnection connection = connectServer(address);
    const QStringList missing = missingServerTables(connection.get());
    if (missing.isEmpty())
        return SetupOutcome::AlreadyPresent;
    // Some tables are present but not all, so this is a database used for something else; it is
    // reported and left untouched.
    if (missing.size() != SchemaDescription::standard().tables().size())
        throw notSystemServerDatabase(address, missing);
    // The server undoes a failed schema as a whole, so nothing half made stays.
    runServer(connection.get(), QStringLiteral("BEGIN"));
    try {
        for (const QString& statement : serverSchemaStatements(SchemaDescription::standard()) + catalogueStatements())
            runServer(connection.get(), statement);
        runServer(connection.get(), QStringLiteral("COMMIT"));
    } catch (...) {
        // The rollback's own outcome is ignored, so the exception that aborted the schema is the
        // one that propagates.
        PgResult(PQexec(connection.get(), "ROLLBACK"));
        throw;
    }
    return SetupOutcome::Created;
}

InstallationResult setUpServerInstallation(const QString& alias, const QString& address)
{
    if (!isValidAliasName(alias))
        throw EngineError(EngineErrors::databaseUnavailable(invalidAliasNameMessage(alias)));
    const QString problem = serverAddressProblem(address);
    if (!problem.isEmpty())
        throw EngineError(EngineErrors::databaseUnavailable(problem));
    InstallationResult result;
    // The trimmed address is what gets compared with an existing alias and what gets written.
    const QString wanted = address.trimmed();
    const QString existing = AliasDirectory(alias);
    result.databaseDirectory = existing.isEmpty() ? wanted : existing;
    if (!existing.isEmpty() && existing != wanted)
        result.aliasNote = QStringLiteral("alias %1 already points at %2; kept").arg(alias, existing);
    // The database is created where the alias actually points. An existing alias to a desktop
    // folder therefore sets up a desktop database, not the given server.
    if (isServerAddress(result.databaseDirectory))
        result.databaseCreated = createServerDatabase(result.databaseDirectory) == SetupOutcome::Created;
    else
        result.databaseCreated = createDeliveredDatabase(result.databaseDirectory, true) == SetupOutcome::Created;
    if (existing.isEmpty()) {
        if (!writeAlias(alias, wanted))
            throw EngineError(EngineErrors::databaseUnavailable(
                QStringLiteral("不能写入别名文件 %1").arg(configDirectory())));
        result.aliasCreated = true;
    }
    return result;
}

} // namespace qz
