/*
 * Returns the first reason an import may not start, as the message the window shows, or an empty
 * text when none applies.
 */
#include "exchange/ImportStart.h"

namespace qz {

QString importStartRefusal(const QString& path, bool sheetOpen, int rowCount, bool anyValues)
{
    if (path.trimmed().isEmpty())
        return QStringLiteral("必须选择要导入快递记录的Excel文件");
    if (rowCount == 0)
        return QStringLiteral("Excel文件里没有快递记录");
    if (!sheetOpen)
        return QStringLiteral("没有打开Excel文件");
    if (!anyValues)
        return QStringLiteral("打开的Excel文件里没有快递记录");
    return {};
}

} // namespace qz
