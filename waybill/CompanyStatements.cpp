/*
 * Holds the data rules of the one SYS_COMPANY_TABLE row. Its insert, modify and delete statements
 * are generated from a fixed column list keyed by COMPANY_ID. Insert rules give the ID and audit
 * values, and edit rules refresh the audit columns. A check on COMPANY_ID and the grid column
 * rules complete the setup. setUpCompanyQuery must run before the query is opened. The company
 * window also calls the two small helpers here, one on add and one after a successful save.
 */
#include "waybill/CompanyStatements.h"

#include "common/MessageRoutines.h"
#include "common/RunWideValues.h"
#include "data/UpdateStatements.h"
#include "data/NumberingRules.h"
#include "data/QZQueryUnit.h"

#include <QStringList>

namespace qz {

namespace {

// Shared by the generated statements and setTableName. The check's selectText repeats the name as
// a literal.
const QString kTable = QStringLiteral("SYS_COMPANY_TABLE");

// Every column the generated statements cover, audit columns included, built once on first use. A
// column left out of this list is neither inserted nor updated.
const QStringList& companyColumns()
{
    static const QStringList columns{
        QStringLiteral("COMPANY_ID"),          QStringLiteral("COMPANY_NAME"),     QStringLiteral("COMPANY_EMPLOYEE_NAME"),
        QStringLiteral("COMPANY_ADDRESS"),     QStringLiteral("COMPANY_POSTCODE"), QStringLiteral("COMPANY_PHONE"),
        QStringLiteral("COMPANY_HANDSET_PHONE"), QStringLiteral("COMPANY_CITY"),   QStringLiteral("COMPANY_PROVINCE"),
        QStringLiteral("COMPANY_POSTCODE_WIDTH"), QStringLiteral("NOTE"),          QStringLiteral("CREATE_NAME"),
        QStringLiteral("CREATE_DATE"),         QStringLiteral("EDIT_NAME"),        QStringLiteral("EDIT_DATE")};
    return columns;
}

// Builds one grid or search rule; the kind letter is passed through unchanged.
TFieldsData column(const QString& name, const QString& caption, const QString& kind)
{
    TFieldsData rule;
    rule.fieldName = name;
    rule.caption = caption;
    rule.dataKind = kind;
    return rule;
}

} // namespace

// The select brings every column, so the boxes can edit columns the grid does not list.
QString companySql()
{
    return QStringLiteral("SELECT  *  FROM  SYS_COMPANY_TABLE");
}

QString companyComposeName()
{
    return QStringLiteral("快递单据管理");
}

QString companyProgramName()
{
    return QStringLiteral("发件人资料录入编辑");
}

// Twelve grid columns. COMPANY_CITY, COMPANY_PROVINCE and COMPANY_POSTCODE_WIDTH are left out,
// although the window's boxes still edit them.
TFieldsDataArray companyFieldRules()
{
    return {column(QStringLiteral("COMPANY_ID"), QStringLiteral("单位编号"), QStringLiteral("C")),
            column(QStringLiteral("COMPANY_NAME"), QStringLiteral("发件单位"), QStringLiteral("C")),
            column(QStringLiteral("COMPANY_EMPLOYEE_NAME"), QStringLiteral("默认发件人"), QStringLiteral("C")),
            column(QStringLiteral("COMPANY_ADDRESS"), QStringLiteral("发件地址"), QStringLiteral("C")),
            column(QStringLiteral("COMPANY_POSTCODE"), QStringLiteral("发件邮编"), QStringLiteral("C")),
            column(QStringLiteral("COMPANY_PHONE"), QStringLiteral("发件电话"), QStringLiteral("C")),
            column(QStringLiteral("COMPANY_HANDSET_PHONE"), QStringLiteral("发件手机"), QStringLiteral("C")),
            column(QStringLiteral("NOTE"), QStringLiteral("备注"), QStringLiteral("C")),
            column(QStringLiteral("CREATE_NAME"), QStringLiteral("建档人员"), QStringLiteral("C")),
            column(QStringLiteral("CREATE_DATE"), QStringLiteral("建档日期"), QStringLiteral("D")),
            column(QStringLiteral("EDIT_NAME"), QStringLiteral("修改人员"), QStringLiteral("C")),
            column(QStringLiteral("EDIT_DATE"), QStringLiteral("修改日期"), QStringLiteral("D"))};
}

void setUpCompanyQuery(TQZQuery& company, const QString& userName, const QString& workDate)
{
    // COMPANY_ID is the key of the generated modify and delete statements.
    const UpdateStatements statements = updateStatementsFor(kTable, companyColumns(), QStringLiteral("COMPANY_ID"));
    company.setTableName(kTable);
    company.setSql(companySql());
    company.setUpdateStatements(statements.insertSql, statements.modifySql, statements.deleteSql);

    // The ID rule comes first, then the audit rules are appended after it.
    TInsertDataArray inserts{companyIdRule()};
    inserts.append(auditInsertRules(userName, workDate));
    company.SetInsertRules(inserts);
    company.SetEditRules(auditEditRules(userName, workDate));

    // A single-part check on COMPANY_ID. With mustBeAbsent set, a matching row found by the select
    // refuses the save with the message.
    TCheckData check;
    check.parts[0] = {QStringLiteral("COMPANY_ID"), QStringLiteral("COMPANY_ID"), {}, QStringLiteral("C")};
    check.message = QStringLiteral("公司名称重复");
    check.fieldName = QStringLiteral("COMPANY_ID");
    check.selectText = QStringLiteral("SELECT COMPANY_ID FROM SYS_COMPANY_TABLE WHERE ");
    check.mustBeAbsent = true;
    company.SetCheckRules({check});
    // The query and the grid use the same field rules.
    company.SetFieldRules(companyFieldRules());
}

bool refusesSecondCompany(const TQZQuery& company)
{
    // A query that is closed or has no rows counts as no company: adding is allowed and no message
    // is shown.
    if (!company.isOpen() || company.isEmpty())
        return false;
    ShowWarningMessage(QStringLiteral("公司名称只能有一个"));
    return true;
}

QString takeSavedCompanyName(const TQZQuery& company)
{
    // The name is taken from the current row as it stands. An empty name is stored and emitted
    // empty.
    const QString name = company.fieldText(QStringLiteral("COMPANY_NAME"));
    runWide().SenderCompanyName = name;
    return name;
}

} // namespace qz
