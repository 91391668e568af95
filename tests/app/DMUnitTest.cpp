#include "app/DMUnit.h"

#include "data/AliasConfig.h"
#include "data/DatabaseSwap.h"
#include "data/EngineError.h"
#include "support/TestDatabase.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace qz {

// A restore replaces the database file only once nobody has it open: the
// data module lets go of it entirely, log included, and takes it up again
// in the same connection object the windows hold.
TEST(DataModule, DisconnectLetsGoOfTheFileAndConnectTakesItUpAgain)
{
    test::TestDatabase t;
    t.closeConnection();
    ASSERT_TRUE(writeAlias(QString::fromLatin1(kDefaultAlias), t.dataDirectory()));
    TDM dm;
    dm.connect();
    Database& db = dm.MainDatabase();
    db.execute(QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_NAME) VALUES ('000000000001', '收货人')"));
    const QString file = SqliteDatabase::databaseFilePath(t.dataDirectory());
    EXPECT_TRUE(QFileInfo::exists(file + QStringLiteral("-wal")));
    EXPECT_TRUE(databaseInUse(t.dataDirectory()));

    dm.disconnect();
    EXPECT_FALSE(dm.isConnected());
    EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral("-wal")));
    EXPECT_FALSE(databaseInUse(t.dataDirectory()));
    EXPECT_THROW(db.execute(QStringLiteral("DELETE FROM QZ_CLIENT_TABLE")), EngineError);

    dm.connect();
    EXPECT_EQ(&dm.MainDatabase(), &db);
    EXPECT_EQ(test::rowsOf(db, QStringLiteral("SELECT CLIENT_NAME FROM QZ_CLIENT_TABLE")),
              QList<QStringList>{{QStringLiteral("收货人")}});
}

} // namespace qz
