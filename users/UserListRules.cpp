/*
 * Holds the rules of the user list apart from the window: the SQL and field descriptions of
 * SYS_USER_TABLE, the query's insert, edit and duplicate-number rules, and the checks and deletes
 * around system users. The window calls setUpUserQuery before opening the query. The other
 * functions act on the query's current row, except isSystemUserRowAt, which reads a given row.
 * Deleting a user and clearing the rows of deleted users both work on SYS_RIGHT_TABLE and
 * SYS_DBGRID_SET_TABLE, keyed by USE_ID.
 */
#include "users/UserListRules.h"

#include "common/MessageRoutines.h"
#include "data/NumberingRules.h"
#include "data/QZQueryUnit.h"
#include "data/SqlQuoting.h"
#include "data/SqlRoutines.h"
#include "data/UpdateStatements.h"

#include <QStringList>

namespace qz {

namespace {

const QString kTable = QStringLiteral("SYS_USER_TABLE");
const QString kYes = QStringLiteral("是");
const QString kValid = QStringLiteral("有效");
const QString kStopped = QStringLiteral("停用");

// The ten columns covered by the generated insert, modify and delete statements, with USE_ID as
// the key.
const QStringList& userColumns()
{
    static const QStringList columns{
        QStringLiteral("USE_ID"),      QStringLiteral("USE_NAME"),    QStringLiteral("USE_PASSWORD"),
        QStringLiteral("SYS_USER"),    QStringLiteral("STOP_RIGHT"),  QStringLiteral("NOTE"),
        QStringLiteral("CREATE_NAME"), QStringLiteral("CREATE_DATE"), QStringLiteral("EDIT_NAME"),
        QStringLiteral("EDIT_DATE")};
    return columns;
}

TFieldsData column(const QString& name, const QString& caption, const QString& kind, const QString& findKind = {})
{
    TFieldsData rule;
    rule.fieldName = name;
    rule.caption = caption;
    rule.dataKind = kind;
    rule.findKind = findKind;
    return rule;
}

TFieldsData hidden(const QString& name)
{
    // A hidden field uses its own name as caption and character kind "C".
    TFieldsData rule = column(name, name, QStringLiteral("C"));
    rule.visible = false;
    return rule;
}

// Builds an insert rule that puts value into the named field of each new row.
TInsertData constant(const QString& name, const QString& value)
{
    TInsertData rule;
    rule.fieldName = name;
    rule.caption = name;
    rule.kind = QStringLiteral("A");
    rule.value = value;
    return rule;
}

} // namespace

QString userListSql()
{
    return QStringLiteral("SELECT  *  FROM  SYS_USER_TABLE ");
}

TFieldsDataArray userFieldRules()
{
    TFieldsData state = column(QStringLiteral("STOP_RIGHT"), QStringLiteral("登陆权限"), QStringLiteral("C"));
    // Semicolon-separated choices, matching the two states the form's combo box offers.
    state.pickList = QStringLiteral("有效;停用");
    // Only number and name carry find kind "T". SYS_USER and USE_PASSWORD stay in the rules but
    // are hidden.
    return {column(QStringLiteral("USE_ID"), QStringLiteral("员工编号"), QStringLiteral("C"), QStringLiteral("T")),
            column(QStringLiteral("USE_NAME"), QStringLiteral("员工姓名"), QStringLiteral("C"), QStringLiteral("T")),
            state,
            column(QStringLiteral("NOTE"), QStringLiteral("备注"), QStringLiteral("C")),
            column(QStringLiteral("CREATE_NAME"), QStringLiteral("建档人员"), QStringLiteral("C")),
            column(QStringLiteral("CREATE_DATE"), QStringLiteral("建档日期"), QStringLiteral("D")),
            column(QStringLiteral("EDIT_NAME"), QStringLiteral("修改人员"), QStringLiteral("C")),
            column(QStringLiteral("EDIT_DATE"), QStringLiteral("修改日期"), QStringLiteral("D")),
            hidden(QStringLiteral("SYS_USER")),
            hidden(QStringLiteral("USE_PASSWORD"))};
}

void setUpUserQuery(TQZQuery& users, const QString& userName, const QString& workDate)
{
    const UpdateStatements statements = updateStatementsFor(kTable, userColumns(), QStringLiteral("USE_ID"));
    users.setTableName(kTable);
    users.setSql(userListSql());
    users.setUpdateStatements(statements.insertSql, statements.modifySql, statements.deleteSql);

    // New users start with the default password, the valid state and SYS_USER "否"; the audit
    // insert rules follow.
    TInsertDataArray inserts{constant(QStringLiteral("USE_PASSWORD"), QString::fromUtf16(kDefaultPassword)),
                             constant(QStringLiteral("STOP_RIGHT"), kValid),
                             constant(QStringLiteral("SYS_USER"), QStringLiteral("否"))};
    inserts.append(auditInsertRules(userName, workDate));
    users.SetInsertRules(inserts);
    users.SetEditRules(auditEditRules(userName, workDate));

    TCheckData check;
    // The save of a row is refused with the duplicate message when the lookup by USE_ID finds that
    // number already in the table.
    check.parts[0] = {QStringLiteral("USE_ID"), QStringLiteral("USE_ID"), {}, QStringLiteral("C")};
    check.message = QStringLiteral("用户编号重复");
    check.fieldName = QStringLiteral("USE_ID");
    check.selectText = QStringLiteral("SELECT USE_ID FROM SYS_USER_TABLE WHERE ");
    check.mustBeAbsent = true;
    users.SetCheckRules({check});
    users.SetFieldRules(userFieldRules());
}

bool isSystemUserRow(const TQZQuery& users)
{
    // True only on an open query with a current row whose SYS_USER text is exactly kYes.
    return users.isOpen() && users.recNo() >= 0 && users.fieldText(QStringLiteral("SYS_USER")) == kYes;
}

bool isSystemUserRowAt(const TQZQuery& users, int row)
{
    if (!users.isOpen() || row < 0)
        return false;
    const int column = users.fieldIndex(QStringLiteral("SYS_USER"));
    // A query without a SYS_USER column never marks a row.
    return column >= 0 && TQZQuery::displayText(users.rowValue(row, column)) == kYes;
}

void upperCaseUserId(TQZQuery& users)
{
    const QString id = users.fieldText(QStringLiteral("USE_ID"));
    // Writes only while editing and only when the id differs, so browsing rows writes nothing.
    if (users.isEditing() && id != id.toUpper())
        users.setFieldValue(QStringLiteral("USE_ID"), id.toUpper());
}

bool refusesStoppingSystemUser(TQZQuery& users)
{
    // Acts only when a system user is set to stopped: the state goes back to valid, and true tells
    // the caller to skip the save.
    if (!isSystemUserRow(users) || users.fieldText(QStringLiteral("STOP_RIGHT")) != kStopped)
        return false;
    ShowWarningMessage(QStringLiteral("该用户是系统管理员,不能被停用"));
    users.setFieldValue(QStringLiteral("STOP_RIGHT"), kValid);
    return true;
}

QString newUserPasswordText()
{
    return QStringLiteral("新用户的口令是: ") + QString::fromUtf16(kDefaultPassword) + QStringLiteral(" ");
}

bool deleteCurrentUser(TQZQuery& users)
{
    // Returns false quietly while editing or when there is no current row; a system user is
    // refused with a warning.
    if (!users.isOpen() || users.isEditing() || users.isEmpty() || users.recNo() < 0)
        return false;
    if (isSystemUserRow(users)) {
        ShowWarningMessage(QStringLiteral("该用户是系统管理员，不能被删除"));
        return false;
    }
    // Asked before anything goes, so that No leaves the user with his rights.
    if (!AskQuestion(QStringLiteral("请确认是否删除")))
        return false;
    Database& db = users.database();
    // The id passes through sqlText before being placed between quotes in both deletes.
    const QString id = sqlText(users.fieldText(QStringLiteral("USE_ID")));
    TransactionGuard tx(db);
    // Grid settings go first, then rights; if either fails, the function returns before the
    // commit.
    if (!ExecSql(db, QStringLiteral("DELETE FROM SYS_DBGRID_SET_TABLE WHERE USE_ID = '") + id + QStringLiteral("'"))) {
        ShowWarningMessage(QStringLiteral("该用户的窗口设置记录删除过程发生错误"));
        return false;
    }
    if (!ExecSql(db, QStringLiteral("DELETE FROM SYS_RIGHT_TABLE WHERE USE_ID = '") + id + QStringLiteral("'"))) {
        ShowWarningMessage(QStringLiteral("数据删除过程发生错误"));
        return false;
    }
    // The query's own delete shows its message and abandons on failure; the
    // guard then takes the two deletes above back as well.
    users.setSkipConfirmation(true);
    users.DeleteRecord();
    tx.commit();
    return true;
}

QString userSearchSql(const QString& expression, bool allData)
{
    if (allData)
        return QStringLiteral("SELECT * FROM SYS_USER_TABLE ") + QStringLiteral(" ORDER BY USE_ID");
    return QStringLiteral("SELECT * FROM SYS_USER_TABLE WHERE ") + expression + QStringLiteral(" ORDER BY USE_ID");
}

bool removeRowsOfDeletedUsers(Database& db)
{
    // Both deletes run even when the first fails; the result is true only if both succeed.
    const bool rights = ExecSql(
        db, QStringLiteral("DELETE FROM SYS_RIGHT_TABLE WHERE NOT (USE_ID IN(SELECT USE_ID FROM SYS_USER_TABLE))"));
    const bool grids = ExecSql(
        db, QStringLiteral("DELETE FROM SYS_DBGRID_SET_TABLE WHERE NOT (USE_ID IN(SELECT USE_ID FROM SYS_USER_TABLE))"));
    return rights && grids;
}

} // namespace qz
