#pragma once

#include "data/SchemaDescription.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace qz {

// The key columns of a modify statement: the text after " WHERE ", upper
// case, split at " AND " or " OR ", each term's column before its "=".
// Line breaks and runs of blanks count as one blank, so a WHERE on a line
// of its own is found.
QStringList keyColumnsOf(const QString& modifySql);

struct KeyValue {
    QVariant value;
    std::optional<ColumnKind> kind;
};

// One key condition in two forms that select the same rows. `text` writes
// every value into the statement; `bound` names a ":OLD_<column>" parameter
// instead wherever the text compares with a plain value, so the statement
// text stays the same from record to record and is prepared once. The
// "OLD_" names leave the column names free for the new values of an UPDATE.
struct KeyCondition {
    QString text;
    QString bound;
    QVariantMap params;
};

// "COL ='text' AND DAY ='03/07/2026' AND N =12": each value written by its
// column's kind, texts and dates through the quoting helper; an empty date
// or number, stored as NULL, is "COL IS NULL". Empty when there are no key
// columns. keyCondition gives the text form alone.
KeyCondition keyConditionOf(const QStringList& columns, const std::function<KeyValue(const QString&)>& valueOf);
QString keyCondition(const QStringList& columns, const std::function<KeyValue(const QString&)>& valueOf);

} // namespace qz
