/*
 * Builds the user search from one search window made here. choose gives the window the fields,
 * runs it, and on confirmation passes back the all-data choice and the expression; a cancel
 * returns false. run hands the query straight to RunSearchQuery.
 */
#include "app/UserWindows.h"

#include "records/FindFormDialogUnit.h"
#include "records/FindSimpleDialogUnit.h"

namespace qz {

UserSearch userSearch(QObject* owner)
{
    auto* dialog = new TFindSimpleFormDialog(owner);
    dialog->Caption = QStringLiteral("用户");
    // Any text offers "全部数据"; the window writes the statement for all users itself.
    dialog->AllDataSQL = QStringLiteral("SYS_USER_TABLE");
    UserSearch search;
    search.choose = [dialog](const TFieldsDataArray& fields, bool& allData, QString& expression) {
        dialog->SetFindFields(fields);
        if (!dialog->Execute())
            return false;
        allData = dialog->IsAllData();
        expression = dialog->GetExpression();
        return true;
    };
    search.run = [](TQZQuery& query, const QString& sql) { RunSearchQuery(query, sql); };
    return search;
}

} // namespace qz
