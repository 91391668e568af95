#pragma once

#include "data/SchemaDescription.h"

#include <QCache>
#include <QString>
#include <QStringList>

namespace qz {

// Which engine a statement is translated for.
enum class DialectTarget { Sqlite, Server };

struct TranslatedStatement {
    QString sql;            // the statement as the engine takes it
    QStringList parameters; // one name (without ':') per placeholder ('?' or '$n'), in order
    QStringList tables;     // the known tables the statement names
    bool returnsRows = false;
};

// Turns a statement of the desktop dialect into one that SQLite runs with the
// same meaning. Only three things differ: month/day/year date literals where
// they meet a date column, SubString(x FROM a FOR b) and EXTRACT(part FROM x).
// Everything else passes through untouched. Statements without ORDER BY that
// read one table get its key order, as the desktop engine returned rows.
//
// For the database server the same statement becomes: parameters "$1", "$2"…;
// date literals DATE 'YYYY-MM-DD'; SubString as substr (so the month index on
// substr(CLIENT_ORDER_ID, 1, 6) serves the monthly counter); EXTRACT cast to
// a whole number; LIKE as ILIKE with no escape character, which on a database
// whose character type is "C" ignores the case of ASCII letters only, exactly
// as SQLite's LIKE does; and names written in double quotes that the schema
// knows unquoted, since the server folds unquoted names and stores ours folded.
class DialectTranslator {
public:
    explicit DialectTranslator(const SchemaDescription& schema = SchemaDescription::standard(),
                               DialectTarget target = DialectTarget::Sqlite);
    explicit DialectTranslator(DialectTarget target)
        : DialectTranslator(SchemaDescription::standard(), target)
    {
    }

    TranslatedStatement translate(const QString& statement) const;

private:
    const SchemaDescription& m_schema;
    DialectTarget m_target;
    // Windows run the same texts again and again; each is translated once.
    mutable QCache<QString, TranslatedStatement> m_cache;
};

// '03/07/2026' → "2026-03-07"; empty when the text is no valid month/day/year date.
QString isoDateFromMonthDayYear(const QString& text);

} // namespace qz
