/*
 * Decides whether a target text names a PostgreSQL server and, for such an address, whether it may
 * be used. isServerAddress tests only the scheme prefix after trimming, and serverAddressProblem
 * reuses it as its first check. The later checks run in order, and the first one that fails gives
 * the message.
 */
#include "data/ServerAddress.h"

#include <QUrl>
#include <QUrlQuery>

namespace qz {

bool isServerAddress(const QString& target)
{
    const QString trimmed = target.trimmed();
    return trimmed.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
           || trimmed.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

QString serverAddressProblem(const QString& address)
{
    if (!isServerAddress(address))
        return QStringLiteral("数据库服务器地址必须以 postgresql:// 开头: %1").arg(address);
    // This runs before parsing, on the untrimmed text, so a line break anywhere is refused, even
    // at the ends.
    if (address.contains(QLatin1Char('\n')) || address.contains(QLatin1Char('\r')))
        return QStringLiteral("数据库服务器地址不能含有换行符");
    const QUrl url(address.trimmed());
    if (!url.isValid())
        return QStringLiteral("数据库服务器地址格式错误: %1").arg(address);
    const QUrlQuery query(url);
    if (!url.password().isEmpty() || query.hasQueryItem(QStringLiteral("password")))
        return QStringLiteral("数据库服务器地址中不能写密码, 请把密码写在 ~/.pgpass 中或用 PGPASSWORD 环境变量给出");
    if (url.path().size() <= 1)
        return QStringLiteral("数据库服务器地址缺少数据库名: %1").arg(address);
    return {};
}

} // namespace qz
