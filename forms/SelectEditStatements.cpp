/*
 * Builds the SQL text and rule records of the pick-list editor by placing the table and column
 * names, as given, into fixed statements. The list and search statements order by the value
 * column. Update and delete find their row through the :OLD_ parameter of the value column, so an
 * update can change the value itself. Insert and update both write the four audit columns.
 */
#include "forms/SelectEditStatements.h"

#include "data/SqlQuoting.h"

#include <QStringList>

namespace qz {

SelectEditStatements selectEditStatements(const QString& column, const QString& table)
{
    SelectEditStatements s;
    // For column NAME and table T: SELECT *  FROM T ORDER BY NAME.
    s.listSql = QStringLiteral("SELECT *  FROM ") + table + QStringLiteral(" ORDER BY ") + column;
    // The WHERE clause compares against :OLD_NAME while SET writes :NAME, so renaming a value
    // still finds the row holding the old one.
    s.modifySql = QStringList{QStringLiteral("UPDATE ") + table,
                              QStringLiteral("SET"),
                              QStringLiteral("  ") + column + QStringLiteral(" = :") + column + QStringLiteral(","),
                              QStringLiteral("  EDIT_NAME = :EDIT_NAME,"),
                              QStringLiteral("  EDIT_DATE = :EDIT_DATE,"),
                              QStringLiteral("  CREATE_NAME = :CREATE_NAME,"),
                              QStringLiteral("  CREATE_DATE = :CREATE_DATE"),
                              QStringLiteral("WHERE"),
                              QStringLiteral("  ") + column + QStringLiteral(" = :OLD_") + column}
                      .join(QLatin1Char('\n'));
    s.insertSql = QStringList{QStringLiteral("INSERT INTO ") + table,
                              QStringLiteral("  (") + column
                                  + QStringLiteral(", EDIT_NAME, EDIT_DATE, CREATE_NAME, CREATE_DATE)"),
                              QStringLiteral("VALUES"),
                              QStringLiteral("  (:") + column
                                  + QStringLiteral(", :EDIT_NAME, :EDIT_DATE, :CREATE_NAME, :CREATE_DATE)")}
                      .join(QLatin1Char('\n'));
    s.deleteSql = QStringList{QStringLiteral("DELETE FROM ") + table, QStringLiteral("WHERE"),
                              QStringLiteral("  ") + column + QStringLiteral(" = :OLD_") + column}
                      .join(QLatin1Char('\n'));
    return s;
}

QString selectEditSearchSql(const QString& column, const QString& table, const QString& typed)
{
    // Only the typed text is quoted, through sqlText, after trimming. Typing " ab " gives WHERE
    // NAME LIKE '%ab%' ORDER BY NAME.
    return QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ") + column + QStringLiteral(" LIKE '%")
           + sqlText(typed.trimmed()) + QStringLiteral("%' ORDER BY ") + column;
}

TCheckData selectEditUniqueCheck(const QString& column, const QString& table, const QString& label)
{
    TCheckData check;
    // The check's single part names the value column with kind C.
    check.parts[0] = {column, column, {}, QStringLiteral("C")};
    check.message = label + QStringLiteral("重复");
    check.fieldName = column;
    // selectText stops after WHERE, leaving the condition to be appended.
    check.selectText = QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ");
    check.mustBeAbsent = true;
    return check;
}

TFieldsDataArray selectEditFieldRules(const QString& column, const QString& label)
{
    const auto described = [](const QString& name, const QString& caption, const QString& kind) {
        TFieldsData rule;
        rule.fieldName = name;
        rule.caption = caption;
        rule.dataKind = kind;
        return rule;
    };
    // Setup widens entry 0, so the value column must stay first. The two date columns take kind D
    // and the rest take C.
    return {described(column, label, QStringLiteral("C")),
            described(QStringLiteral("CREATE_NAME"), QStringLiteral("建档人员"), QStringLiteral("C")),
            described(QStringLiteral("CREATE_DATE"), QStringLiteral("建档日期"), QStringLiteral("D")),
            described(QStringLiteral("EDIT_NAME"), QStringLiteral("修改人员"), QStringLiteral("C")),
            described(QStringLiteral("EDIT_DATE"), QStringLiteral("修改日期"), QStringLiteral("D"))};
}

} // namespace qz
