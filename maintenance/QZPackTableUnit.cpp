#include "maintenance/QZPackTableUnit.h"

#include "maintenance/ServerMaintenance.h"

#include "data/Database.h"
#include "data/EngineError.h"

namespace qz {

void TQZPackTable::PackAllTables()
{
    if (!DataBase || !DataBase->isOpen())
        throw EngineError(EngineErrors::databaseUnavailable(QStringLiteral("数据库没有连接")));
    if (maintainedByServer(*DataBase))
        return;
    // A statement still reading would make VACUUM fail with "SQL statements in progress".
    DataBase->closeAllDataSets();
    DataBase->execute(QStringLiteral("VACUUM"));
}

} // namespace qz
