#pragma once

#include "data/SchemaDescription.h"


#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace qz {

// The column a parameter feeds: ":OLD_X" and ":X" both stand for column X.
QString parameterColumnName(const QString& parameter);

// A parameter's value as stored in its column: a text never NULL and without
// trailing blanks; a date as "YYYY-MM-DD" or NULL when empty; a number as a
// number or NULL when empty. A value that cannot be read as its kind is
// passed on as given, for the column guards to refuse.
QVariant storedParameterValue(const QVariant& value, const ColumnDef* column);

struct TranslatedStatement;
// The values of a translated statement's placeholders in order, each as its
// column stores it.
QVariantList boundValues(const TranslatedStatement& translated, const QVariantMap& params);

// Looks a parameter up by name; names compare without regard to case.
QVariant parameterValue(const QVariantMap& params, const QString& name);

} // namespace qz
