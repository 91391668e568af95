/*
 * Opens the same statement text again while earlier result sets from it are still open, closed, or
 * outlived by table changes. It checks that each open set keeps its own rows and position, and
 * that later runs see the table as it is then. A connection that has been closed must refuse every
 * statement. Small helpers insert clients with a status, build the one-parameter map, and take the
 * first column out of rowsOf results.
 */
#include "data/DatabaseError.h"
#include "data/EngineError.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace qz {

using test::rowsOf;
using test::TestDatabase;

namespace {

// The same text is used for every status lookup below, so each test reruns one statement with
// different parameters.
const QString kByStatus = QStringLiteral("SELECT CLIENT_RECORD_ID FROM QZ_CLIENT_TABLE WHERE STATUS = :STATUS");
const QString kInsert = QStringLiteral(
    "INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, STATUS) VALUES (:CLIENT_RECORD_ID, :STATUS)");

const QString kWaiting = QStringLiteral("未打单");
const QString kPrinted = QStringLiteral("已打单");

QVariantMap status(const QString& value)
{
    return {{QStringLiteral("STATUS"), value}};
}

void insertClients(Database& db, const QList<std::pair<QString, QString>>& clients)
{
    for (const auto& [id, state] : clients)
        db.execute(kInsert, {{QStringLiteral("CLIENT_RECORD_ID"), id}, {QStringLiteral("STATUS"), state}});
}

// row.value(0) gives an empty string for an empty row instead of failing.
QStringList idsOf(const QList<QStringList>& rows)
{
    QStringList ids;
    for (const QStringList& row : rows)
        ids.append(row.value(0));
    return ids;
}

} // namespace

TEST(KeptStatements, ASetStillReadingKeepsItsRowsWhileTheSameTextRunsAgain)
{
    TestDatabase t;
    Database& db = t.db();
    insertClients(db, {{"R1", kWaiting}, {"R2", kPrinted}, {"R3", kWaiting}, {"R4", kPrinted}, {"R5", kWaiting}});

    auto waiting = db.openQuery(kByStatus, status(kWaiting));
    EXPECT_EQ(waiting->text(0), QStringLiteral("R1"));
    // The waiting set now stands on R3 with its statement not yet read to the end. The printed set
    // below runs the same text before waiting is finished.
    ASSERT_TRUE(waiting->next()); // on R3, its statement not yet read to the end
    auto printed = db.openQuery(kByStatus, status(kPrinted));
    QStringList printedIds;
    for (bool row = !printed->eof(); row; row = printed->next())
        printedIds.append(printed->text(0));
    EXPECT_EQ(printedIds, (QStringList{"R2", "R4"}));

    ASSERT_TRUE(waiting->next());
    EXPECT_EQ(waiting->text(0), QStringLiteral("R5"));
    // next at the end returns false and leaves the cursor on R5, so prior lands on R3, and the
    // count stays at 3 rows.
    EXPECT_FALSE(waiting->next());
    EXPECT_TRUE(waiting->prior());
    EXPECT_EQ(waiting->text(0), QStringLiteral("R3"));
    EXPECT_EQ(waiting->count(), 3);

    // Runs after a change see the table as it is then; the open sets keep what they read.
    db.execute(QStringLiteral("UPDATE QZ_CLIENT_TABLE SET STATUS = '已打单' WHERE CLIENT_RECORD_ID = 'R1'"));
    EXPECT_EQ(idsOf(rowsOf(db, kByStatus, status(kPrinted))), (QStringList{"R1", "R2", "R4"}));
    // The waiting set still starts at R1 although R1 has since been updated, because an open set
    // keeps the rows it already read.
    EXPECT_TRUE(waiting->first());
    EXPECT_EQ(waiting->text(0), QStringLiteral("R1"));
    waiting.reset();
    printed.reset();
    // Once both handles are released, the database reports no open data sets.
    EXPECT_EQ(db.openDataSetCount(), 0);
    // A new run after the update no longer finds R1 among the waiting rows.
    EXPECT_EQ(idsOf(rowsOf(db, kByStatus, status(kWaiting))), (QStringList{"R3", "R5"}));
}

TEST(KeptStatements, NothingStaleRunsAfterTheSetsCloseOrTheTablesChange)
{
    TestDatabase t;
    Database& db = t.db();
    insertClients(db, {{"R1", kWaiting}, {"R2", kWaiting}});
    auto open = db.openQuery(kByStatus, status(kWaiting));
    // closeAllDataSets deactivates sets that are still held: the handle stays valid, but moving it
    // throws DatabaseError.
    db.closeAllDataSets();
    EXPECT_FALSE(open->isActive());
    EXPECT_THROW(open->next(), DatabaseError);
    insertClients(db, {{"R3", kWaiting}});
    // R3 was inserted after the close and is found, so the rerun reads the current table.
    EXPECT_EQ(idsOf(rowsOf(db, kByStatus, status(kWaiting))), (QStringList{"R1", "R2", "R3"}));

    // A kept "SELECT *" whose table gains a column, then is dropped and made anew.
    const QString all = QStringLiteral("SELECT * FROM EXTRA_TABLE");
    db.execute(QStringLiteral("CREATE TABLE EXTRA_TABLE (A TEXT)"));
    db.execute(QStringLiteral("INSERT INTO EXTRA_TABLE VALUES ('a')"));
    EXPECT_EQ(rowsOf(db, all), (QList<QStringList>{{"a"}}));
    // Adding a column must be visible to the same "SELECT *" text: the next run gives two values
    // and two column names.
    db.execute(QStringLiteral("ALTER TABLE EXTRA_TABLE ADD COLUMN B TEXT DEFAULT 'b'"));
    EXPECT_EQ(rowsOf(db, all), (QList<QStringList>{{"a", "b"}}));
    EXPECT_EQ(db.openQuery(all)->columnNames(), (QStringList{"A", "B"}));
    // The table is dropped and recreated with three different columns, and the same text must then
    // return those three.
    db.execute(QStringLiteral("DROP TABLE EXTRA_TABLE"));
    db.execute(QStringLiteral("CREATE TABLE EXTRA_TABLE (C TEXT, D TEXT, E TEXT)"));
    db.execute(QStringLiteral("INSERT INTO EXTRA_TABLE VALUES ('c', 'd', 'e')"));
    EXPECT_EQ(rowsOf(db, all), (QList<QStringList>{{"c", "d", "e"}}));

    // A closed connection runs nothing, kept or not.
    db.close();
    EXPECT_THROW(db.openQuery(kByStatus, status(kWaiting)), EngineError);
    EXPECT_THROW(db.execute(kInsert, status(kWaiting)), EngineError);
}

} // namespace qz
