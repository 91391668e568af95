/*
 * Builds the insert, update and delete texts for writing a list's rows back to a table by joining
 * strings. Table and column names go in as given, and values only as named parameters.
 */
#include "data/UpdateStatements.h"

namespace qz {

UpdateStatements updateStatementsFor(const QString& table, const QStringList& columns, const QString& keyColumn)
{
    // A single key is treated as a key of one column.
    return updateStatementsFor(table, columns, QStringList{keyColumn});
}

UpdateStatements updateStatementsFor(const QString& table, const QStringList& columns, const QStringList& keyColumns)
{
    QStringList assignments;
    QStringList parameters;
    for (const QString& column : columns) {
        assignments.append(QStringLiteral("  ") + column + QStringLiteral(" = :") + column);
        parameters.append(QLatin1Char(':') + column);
    }
    QStringList keys;
    for (const QString& key : keyColumns)
        keys.append(key + QStringLiteral(" = :OLD_") + key);
    // Keys ID and LINE give "WHERE\n  ID = :OLD_ID\n  AND LINE = :OLD_LINE"; an empty key list
    // leaves "WHERE" with nothing after it.
    const QString where = QStringLiteral("\nWHERE\n  ") + keys.join(QStringLiteral("\n  AND "));
    UpdateStatements s;
    s.insertSql = QStringLiteral("INSERT INTO ") + table + QStringLiteral("\n  (") + columns.join(QStringLiteral(", "))
                  + QStringLiteral(")\nVALUES\n  (") + parameters.join(QStringLiteral(", ")) + QLatin1Char(')');
    // A key column listed in `columns` is set from its new value while the row is found by its
    // :OLD_ value, so a key can change.
    s.modifySql = QStringLiteral("UPDATE ") + table + QStringLiteral("\nSET\n") + assignments.join(QStringLiteral(",\n"))
                  + where;
    s.deleteSql = QStringLiteral("DELETE FROM ") + table + where;
    return s;
}

} // namespace qz
