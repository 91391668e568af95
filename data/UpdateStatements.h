#pragma once

#include <QString>
#include <QStringList>

namespace qz {

// The three statements a list writes its rows back with: the named columns
// from parameters of the same names, the row found by the old value of its
// key column (":OLD_" + key).
struct UpdateStatements {
    QString insertSql;
    QString modifySql;
    QString deleteSql;
};

UpdateStatements updateStatementsFor(const QString& table, const QStringList& columns, const QString& keyColumn);
// The same for a key of several columns, all compared with their old values.
UpdateStatements updateStatementsFor(const QString& table, const QStringList& columns, const QStringList& keyColumns);

} // namespace qz
