// Packing: the file shrinks after deletions and every row stays, the backup
// list's too; a failing pack raises the engine's error and changes nothing.

#include "maintenance/DamagedDatabase.h"

#include "data/EngineError.h"
#include "maintenance/QZPackTableUnit.h"

#include "support/TestDatabase.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace qz {
namespace {

using namespace qz::test;

qint64 pageCount(Database& db)
{
    return rowsOf(db, QStringLiteral("PRAGMA page_count")).value(0).value(0).toLongLong();
}

void fillBackupList(Database& db)
{
    for (int i = 1; i <= 3; ++i)
        db.execute(QStringLiteral("INSERT INTO SYS_BACK_TABLE (BACK_ID, BACK_NAME) VALUES ('%1', '备份%1')").arg(i));
}

TEST(PackTable, ShrinksTheFileAndKeepsEveryRow)
{
    TestDatabase t;
    fillClientRecords(t.db(), 3000);
    fillBackupList(t.db());
    t.db().execute(QStringLiteral("DELETE FROM QZ_CLIENT_TABLE WHERE CLIENT_RECORD_ID > '000000000100'"));
    const QString records = QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE ORDER BY CLIENT_RECORD_ID");
    const QString backups = QStringLiteral("SELECT * FROM SYS_BACK_TABLE ORDER BY BACK_ID");
    const auto recordsBefore = rowsOf(t.db(), records);
    const auto backupsBefore = rowsOf(t.db(), backups);
    const qint64 pagesBefore = pageCount(t.db());
    // A list still open on the connection is closed first, not a reason to fail.
    auto open = t.db().openQuery(records);

    TQZPackTable pack;
    pack.DataBase = &t.db();
    pack.PackAllTables();

    EXPECT_LT(pageCount(t.db()), pagesBefore / 4);
    EXPECT_EQ(rowsOf(t.db(), records), recordsBefore);
    EXPECT_EQ(rowsOf(t.db(), backups), backupsBefore);
    EXPECT_EQ(backupsBefore.size(), 3);
    EXPECT_EQ(integrityOf(t.sqlite()), QStringList{QStringLiteral("ok")});
}

TEST(PackTable, AFailingPackRaisesTheEngineErrorAndChangesNothing)
{
    TestDatabase t;
    fillClientRecords(t.db(), 200);
    const QString records = QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE ORDER BY CLIENT_RECORD_ID");
    const auto before = rowsOf(t.db(), records);
    TQZPackTable pack;
    pack.DataBase = &t.db();
    // VACUUM cannot run inside a transaction.
    t.db().beginTransaction();
    EXPECT_THROW(pack.PackAllTables(), EngineError);
    t.db().rollback();
    EXPECT_EQ(rowsOf(t.db(), records), before);

    // Nor without a connection.
    TQZPackTable unconnected;
    EXPECT_THROW(unconnected.PackAllTables(), EngineError);
}

} // namespace
} // namespace qz
