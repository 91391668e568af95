#pragma once

#include "data/QZQueryRules.h"

#include <QString>

namespace qz {

// The statements and rules of the pick-list editor over a one-column table
// with the four audit columns.
struct SelectEditStatements {
    QString listSql;
    QString modifySql;
    QString insertSql;
    QString deleteSql;
};

SelectEditStatements selectEditStatements(const QString& column, const QString& table);

// The list of values containing the typed text. The text goes into the
// statement quoted, so a "'" is one character of it; "%" and "_" keep
// their LIKE meaning. An empty text lists every value that is not null.
QString selectEditSearchSql(const QString& column, const QString& table, const QString& typed);

// A value may stand in the list once: the label followed by "重复" otherwise.
TCheckData selectEditUniqueCheck(const QString& column, const QString& table, const QString& label);

// The value column, titled by the label, and the four audit columns.
TFieldsDataArray selectEditFieldRules(const QString& column, const QString& label);

} // namespace qz
