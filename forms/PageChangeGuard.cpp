/*
 * Answers why a page may not change, or an empty string when it may. Pending edits in any source
 * outrank an empty master on the first page; null sources are skipped.
 */
#include "forms/PageChangeGuard.h"

#include "data/QZDataSourceUnit.h"
#include "data/QZQueryUnit.h"

namespace qz {

QString pageChangeRefusal(const QList<const TQZDataSource*>& sources, const TQZQuery* master, bool firstPageActive)
{
    for (const TQZDataSource* source : sources)
        if (source && source->dataSet() && source->dataSet()->isEditing())
            return QStringLiteral("必须先保存或取消新增的数据或修改后的数据");
    if (master && master->isEmpty() && firstPageActive)
        return QStringLiteral("没有主档数据记录，不能改变页面");
    return {};
}

} // namespace qz
