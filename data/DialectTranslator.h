#pragma once

#include "data/SchemaDescription.h"

#include <QCache>
#include <QString>
#include <QStringList>

namespace qz {

struct TranslatedStatement {
    QString sql;            // the statement as SQLite takes it
    QStringList parameters; // one name (without ':') per '?' placeholder, in order
    QStringList tables;     // the known tables the statement names
    bool returnsRows = false;
};

// Turns a statement of the desktop dialect into one that SQLite runs with the
// same meaning. Only three things differ: month/day/year date literals where
// they meet a date column, SubString(x FROM a FOR b) and EXTRACT(part FROM x).
// Everything else passes through untouched. Statements without ORDER BY that
// read one table get its key order, as the desktop engine returned rows.
class DialectTranslator {
public:
    explicit DialectTranslator(const SchemaDescription& schema = SchemaDescription::standard());

    TranslatedStatement translate(const QString& statement) const;

private:
    const SchemaDescription& m_schema;
    // Windows run the same texts again and again; each is translated once.
    mutable QCache<QString, TranslatedStatement> m_cache;
};

// '03/07/2026' → "2026-03-07"; empty when the text is no valid month/day/year date.
QString isoDateFromMonthDayYear(const QString& text);

} // namespace qz
