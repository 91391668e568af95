/*
 * Holds the catalogue query's setup and the decisions the template list window makes over it.
 * setUpQuery loads the statements, parameters and field, check, insert and edit rules for
 * SYS_PRINT_NAME_TABLE into a TQZQuery. showWindowRows and showAllRows close the query, swap its
 * SQL and reopen it. The static helpers read or write the current row of whatever query they are
 * given. deleteCurrent ends any editing before handing a saved row to the store. The store is kept
 * by address, so it must outlive these rules.
 */
#include "reports/SavePrintTableEditRules.h"

#include "common/AppErrors.h"
#include "common/MessageRoutines.h"
#include "data/NumberingRules.h"
#include "data/QZQueryUnit.h"

namespace qz {

namespace {

const QString kTable = QStringLiteral("SYS_PRINT_NAME_TABLE");

// Builds an insert rule of kind "A" whose caption is its field name and whose value is fixed when
// the rules are set up.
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

// Only the store's address is kept, not a copy.
SavePrintTableEditRules::SavePrintTableEditRules(const ReportTemplateStore& store, QString kind)
    : m_store(&store)
    , m_kind(std::move(kind))
{
}

TFieldsDataArray SavePrintTableEditRules::fieldRules()
{
    TFieldsData title;
    title.fieldName = QStringLiteral("PRINT_NAME");
    title.caption = QStringLiteral("报表名称");
    title.dataKind = QStringLiteral("C");
    return {title};
}

QVariantMap SavePrintTableEditRules::listParams() const
{
    // setUpQuery and showWindowRows both bind these two values, so the first list and a reopened
    // one show the same rows.
    return {{QStringLiteral("PRINT_INDEX"), m_store->windowKey()}, {QStringLiteral("PRINT_TYPE"), m_kind}};
}

void SavePrintTableEditRules::setUpQuery(TQZQuery& query) const
{
    // The list SQL selects the rows. The insert, modify and delete statements write changes back
    // to kTable.
    const CatalogueStatements statements = printCatalogueStatements();
    query.setTableName(kTable);
    query.setSql(statements.listSql);
    query.setParams(listParams());
    query.setUpdateStatements(statements.insertSql, statements.modifySql, statements.deleteSql);
    query.SetFieldRules(fieldRules());
    query.SetCheckRules({printIdUniqueCheck()});
    // The row is stamped with this window and kind when it is made and again
    // when it is edited, so a row taken over from "全部数据" joins this list.
    query.SetInsertRules({printIdRule(), constant(QStringLiteral("PRINT_INDEX"), m_store->windowKey()),
                          constant(QStringLiteral("PRINT_TYPE"), m_kind)});
    // Each edit rule gives a field, an empty middle part and the value to stamp.
    query.SetEditRules({{QStringLiteral("PRINT_INDEX"), {}, m_store->windowKey()},
                        {QStringLiteral("PRINT_TYPE"), {}, m_kind}});
}

void SavePrintTableEditRules::showWindowRows(TQZQuery& query) const
{
    // The query is closed before its SQL and parameters change, then reopened on them.
    query.CloseQuery();
    query.setSql(printCatalogueStatements().listSql);
    query.setParams(listParams());
    query.OpenQuery();
}

void SavePrintTableEditRules::showAllRows(TQZQuery& query) const
{
    query.CloseQuery();
    query.setSql(printCatalogueStatements().allSql);
    // The parameters are emptied so that the window key and kind are not left bound to the
    // whole-catalogue SQL.
    query.setParams({});
    query.OpenQuery();
}

void SavePrintTableEditRules::takeTitle(TQZQuery& query, const QString& title)
{
    // Outside editing, the title is ignored and the row is left as it is.
    if (query.isEditing())
        query.setFieldValue(QStringLiteral("PRINT_NAME"), title);
}

std::optional<CatalogueEntry> SavePrintTableEditRules::currentEntry(const TQZQuery& query)
{
    // There is no entry when the query is closed, when it has no rows, or when its record number
    // is negative.
    if (!query.isOpen() || query.isEmpty() || query.recNo() < 0)
        return std::nullopt;
    return CatalogueEntry{query.fieldText(QStringLiteral("PRINT_INDEX")), query.fieldText(QStringLiteral("PRINT_NAME")),
                          query.fieldText(QStringLiteral("PRINT_TYPE")), query.fieldText(QStringLiteral("PRINT_ID"))};
}

bool SavePrintTableEditRules::deleteCurrent(TQZQuery& query) const
{
    // The store is never reached for a row that was never saved.
    if (query.isNewRecord()) {
        // A new row not yet saved has no content; deleting it is dropping it.
        query.CancelRecord();
        return false;
    }
    // Edits to a saved row are dropped first, so the row handed to the store is the row as saved.
    if (query.isEditing())
        query.CancelRecord();
    const std::optional<CatalogueEntry> entry = currentEntry(query);
    // With no current row, nothing is deleted and the result is false.
    if (!entry)
        return false;
    return m_store->deleteCurrentRow(query);
}

QString templateTitleRefusal(const QString& title)
{
    // Blanks around the title do not count: "  " is refused, while " A " gives an empty string and
    // is taken.
    return title.trimmed().isEmpty() ? QStringLiteral("必须输入报表模板标题") : QString();
}

} // namespace qz
