/*
 * Reruns the owner's list query with a search statement, reports the number of records found, and
 * turns that count into the sentence shown afterwards; zero gets its own message.
 */
#include "records/SearchRun.h"

#include "data/QZQueryUnit.h"

namespace qz {

int runSearchStatement(TQZQuery& query, const QString& sql)
{
    query.CloseQuery();
    query.setSql(sql);
    query.OpenQuery();
    return query.recordCount();
}

QString searchResultText(int found)
{
    if (found == 0)
        return QStringLiteral("没有找到符合条件的纪录");
    return QStringLiteral("共找到 ") + QString::number(found) + QStringLiteral(" 个符合条件的纪录");
}

} // namespace qz
