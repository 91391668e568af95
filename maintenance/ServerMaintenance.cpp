/*
 * Decides from the database's directory string alone whether it is a server alias. Also holds the
 * text that repair shows for one.
 */
#include "maintenance/ServerMaintenance.h"

#include "data/Database.h"
#include "data/ServerAddress.h"

namespace qz {

bool maintainedByServer(const Database& db)
{
    return isServerAddress(db.directory());
}

QString serverMaintainedText()
{
    return QStringLiteral("服务器数据库由服务器维护");
}

} // namespace qz
