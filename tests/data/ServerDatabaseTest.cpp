#include "data/PostgresDatabase.h"
#include "data/ServerAddress.h"
#include "data/PackedRow.h"
#include "data/ServerSchema.h"
#include "data/SqliteDatabase.h"
#include "support/EngineErrorExpect.h"
#include "support/TestDatabase.h"
#include "support/TestServer.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// What only the database server does: its errors, its lost connections,
// its snapshots and the making of its schema.

namespace qz {

using test::entryRaisedBy;
using test::expectEntry;
using test::rowsOf;
using test::TestDatabase;

namespace {

#define REQUIRE_SERVER()                                                                                             \
    if (!test::testOnServer())                                                                                       \
    GTEST_SKIP() << "runs against the database server only"

EngineErrorEntry entryForState(Database& db, const char* state)
{
    return entryRaisedBy([&] {
        db.execute(QStringLiteral("DO $$ BEGIN RAISE EXCEPTION 'raised' USING ERRCODE = '%1'; END $$")
                       .arg(QLatin1String(state)));
    });
}

} // namespace

TEST(ServerAddress, AnAddressNeverHoldsAPassword)
{
    const struct {
        const char* address;
        const char* problem; // part of the refusal; empty: usable
    } cases[] = {
        {"postgresql://db.office:5432/qingzhou?user=clerk", ""},
        {"postgresql:///qingzhou?host=/run/postgresql&user=clerk", ""},
        {"postgres://db.office/qingzhou", ""},
        {"postgresql://clerk:secret@db.office/qingzhou", "不能写密码"},
        {"postgresql://db.office/qingzhou?user=clerk&password=secret", "不能写密码"},
        {"postgresql://db.office/", "缺少数据库名"},
        {"/home/office/data", "postgresql://"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        const QString problem = serverAddressProblem(QString::fromUtf8(c.address));
        if (*c.problem == 0)
            EXPECT_TRUE(problem.isEmpty()) << qPrintable(problem);
        else
            EXPECT_TRUE(problem.contains(QString::fromUtf8(c.problem))) << qPrintable(problem);
    }
    EXPECT_TRUE(isServerAddress(QStringLiteral(" PostgreSQL://x/y")));
    EXPECT_FALSE(isServerAddress(QStringLiteral("/srv/postgresql://x")));
}

TEST(ServerDatabase, EachServerStateRaisesItsEntry)
{
    REQUIRE_SERVER();
    TestDatabase t;
    const struct {
        const char* state;
        int code, category, subcode;
    } cases[] = {
        {"23505", 9729, 38, 1},  {"23514", 10029, 39, 45}, {"22001", 10029, 39, 45}, {"55P03", 10243, 40, 3},
        {"40001", 10243, 40, 3}, {"40P01", 10243, 40, 3},  {"23503", 9734, 38, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        expectEntry(entryForState(t.db(), c.state), c.code, c.category, c.subcode, 0);
    }
    // Anything else matches no entry and keeps the state as its native code.
    const EngineErrorEntry other = entryForState(t.db(), "42P01");
    expectEntry(other, 0, 0, 0, QStringLiteral("42P01").toInt(nullptr, 36));
    EXPECT_TRUE(other.message.contains(QStringLiteral("raised")));
}

TEST(ServerDatabase, ATooWideTextSaysWhichColumnAsTheDesktopDatabaseDoes)
{
    REQUIRE_SERVER();
    TestDatabase t;
    const EngineErrorEntry e = entryRaisedBy([&] {
        t.db().execute(QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME) VALUES ('G1', :USE_NAME)"),
                       {{QStringLiteral("USE_NAME"), QString(40, QChar(0x5feb))}});
    });
    expectEntry(e, 10029, 39, 45, 0);
    EXPECT_TRUE(e.message.startsWith(QStringLiteral("QZWIDTH SYS_USER_TABLE.USE_NAME "))) << qPrintable(e.message);
    // A control character makes any text too wide; tab and line breaks do not.
    EXPECT_EQ(entryRaisedBy([&] {
                  t.db().execute(QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, NOTE) VALUES ('G2', :NOTE)"),
                                 {{QStringLiteral("NOTE"), QStringLiteral("a\x01")}});
              }).code,
              10029);
    t.db().execute(QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, NOTE) VALUES ('G3', :NOTE)"),
                   {{QStringLiteral("NOTE"), QStringLiteral("a\tb\r\nc")}});
}

TEST(ServerDatabase, ALostConnectionReportsTheWriteUndoneAndConnectsAgain)
{
    REQUIRE_SERVER();
    TestDatabase t;
    auto other = t.openAnother();
    const QString pid = rowsOf(t.db(), QStringLiteral("SELECT pg_backend_pid()")).value(0).value(0);
    t.db().beginTransaction();
    t.db().execute(QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID) VALUES ('G1')"));
    other->openQuery(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid));

    const EngineErrorEntry lost = entryRaisedBy([&] { t.db().commit(); });
    expectEntry(lost, 10770, 42, 18, 0);
    EXPECT_TRUE(lost.message.contains(QStringLiteral("连接已断开"))) << qPrintable(lost.message);
    t.db().rollback();
    EXPECT_FALSE(t.db().inTransaction());
    EXPECT_TRUE(rowsOf(*other, QStringLiteral("SELECT USE_ID FROM SYS_USER_TABLE")).isEmpty());

    // The next statement finds the server again.
    t.db().execute(QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID) VALUES ('G2')"));
    EXPECT_EQ(rowsOf(*other, QStringLiteral("SELECT USE_ID FROM SYS_USER_TABLE")),
              QList<QStringList>{{QStringLiteral("G2")}});
}

TEST(ServerDatabase, ALockedTableMakesAnotherWriterWaitThenGiveUpBusy)
{
    REQUIRE_SERVER();
    TestDatabase t;
    auto other = t.openAnother();
    other->execute(QStringLiteral("SET lock_timeout = 200"));
    t.db().beginTransaction();
    t.db().lockTableForWriting(QStringLiteral("QZ_CLIENT_TABLE"));
    // Reading goes on; writing waits and gives up with the busy entry.
    EXPECT_TRUE(rowsOf(*other, QStringLiteral("SELECT CLIENT_RECORD_ID FROM QZ_CLIENT_TABLE")).isEmpty());
    expectEntry(entryRaisedBy([&] {
                    other->execute(QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID) VALUES ('R1')"));
                }),
                10243, 40, 3, 0);
    t.db().commit();
    other->execute(QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID) VALUES ('R1')"));
    EXPECT_THROW(t.db().lockTableForWriting(QStringLiteral("QZ_CLIENT_TABLE")), DatabaseError);
    EXPECT_THROW(t.db().lockTableForWriting(QStringLiteral("NO_SUCH_TABLE; DROP TABLE X")), DatabaseError);
}

TEST(ServerDatabase, AListIsOneSnapshotWhileItIsRead)
{
    REQUIRE_SERVER();
    TestDatabase t;
    for (int i = 0; i < 1200; ++i)
        t.db().execute(QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, FAST_MONEY) VALUES (:ID, 1)"),
                       {{QStringLiteral("ID"), QStringLiteral("R%1").arg(i, 5, 10, QLatin1Char('0'))}});
    auto stream = t.db().openRowStream(QStringLiteral("SELECT CLIENT_RECORD_ID, FAST_MONEY FROM QZ_CLIENT_TABLE"));
    QList<PackedRowRef> rows;
    ASSERT_EQ(stream->fetch(10, rows), 10);
    t.db().execute(QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID) VALUES ('R00000A')"));
    t.db().execute(QStringLiteral("DELETE FROM QZ_CLIENT_TABLE WHERE CLIENT_RECORD_ID = 'R01199'"));
    EXPECT_EQ(stream->remainingCount(), 1190);
    EXPECT_EQ(stream->aggregate({QStringLiteral("SUM(FAST_MONEY)")}), QVariantList{1200.0});
    EXPECT_TRUE(stream->holdsSnapshot());
    while (stream->fetch(500, rows) > 0) {
    }
    EXPECT_EQ(rows.size(), 1200);
    EXPECT_EQ(packedValue(rows.last(), 0).toString(), QStringLiteral("R01199"));
    // Read through, the snapshot is let go.
    EXPECT_FALSE(stream->holdsSnapshot());
    EXPECT_TRUE(stream->atEnd());
}

TEST(ServerDatabase, TheSchemaIsMadeOnceAndAForeignDatabaseIsLeftAlone)
{
    REQUIRE_SERVER();
    TestDatabase t;
    EXPECT_EQ(createServerDatabase(t.target()), SetupOutcome::AlreadyPresent);
    t.db().execute(QStringLiteral("DROP TABLE SYS_BACK_TABLE"));
    const EngineErrorEntry e = entryRaisedBy([&] { createServerDatabase(t.target()); });
    expectEntry(e, 10770, 42, 18, 0);
    EXPECT_TRUE(e.message.contains(QStringLiteral("SYS_BACK_TABLE"))) << qPrintable(e.message);
    EXPECT_THROW(PostgresDatabase another(t.target()), EngineError);
    EXPECT_EQ(t.db().tableNames().size(), 29);
}

TEST(ServerDatabase, ASnapshotIsADesktopDatabaseWithEveryRow)
{
    REQUIRE_SERVER();
    TestDatabase t;
    test::insertSampleUsers(t.db());
    t.db().execute(QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_NAME, FAST_MONEY, CREATE_DATE) "
                                  "VALUES ('R1', '张三', 12.5, '03/07/2026')"));
    QTemporaryDir copy;
    const QString file = SqliteDatabase::databaseFilePath(copy.path());
    t.db().snapshotTo(file);
    SqliteDatabase desktop(copy.path());
    for (const char* statement : {"SELECT * FROM QZ_CLIENT_TABLE", "SELECT * FROM SYS_USER_TABLE",
                                  "SELECT * FROM SYS_PROGRAM_TABLE ORDER BY COMPOSE_ID, PROGRAM_ID"}) {
        SCOPED_TRACE(statement);
        EXPECT_EQ(rowsOf(desktop, QString::fromLatin1(statement)), rowsOf(t.db(), QString::fromLatin1(statement)));
    }
    EXPECT_EQ(rowsOf(desktop, QStringLiteral("SELECT COUNT(*) FROM SYS_USER_TABLE")),
              QList<QStringList>{{QStringLiteral("3")}});
}

} // namespace qz
