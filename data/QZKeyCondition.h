#pragma once

#include "data/SchemaDescription.h"

#include <QString>
#include <QStringList>
#include <QVariant>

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

// "COL ='text' AND DAY ='03/07/2026' AND N =12": each value written by its
// column's kind, texts and dates through the quoting helper. Empty when
// there are no key columns.
QString keyCondition(const QStringList& columns, const std::function<KeyValue(const QString&)>& valueOf);

} // namespace qz
