// Record lists that let go: a list can be ended by its connection, never
// keeps the log from being reset while it sits open, and lists every record
// of its snapshot once while others are saved.

#include "common/RecordingMessagePort.h"
#include "data/QZQueryModel.h"
#include "data/QZQueryUnit.h"
#include "data/RowStream.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSet>

#include <gtest/gtest.h>

namespace qz {

namespace {

using test::TestDatabase;

void fill(Database& db, int rows, int from = 1)
{
    TransactionGuard transaction(db);
    for (int i = from; i < from + rows; ++i)
        db.execute(QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_NAME, FAST_MONEY) "
                                  "VALUES (:ID, :NAME, 1)"),
                   {{QStringLiteral("ID"), QStringLiteral("%1").arg(i, 12, 10, QLatin1Char('0'))},
                    {QStringLiteral("NAME"), QStringLiteral("收货人%1").arg(i)}});
    transaction.commit();
}

qint64 walSize(const TestDatabase& t)
{
    return QFileInfo(SqliteDatabase::databaseFilePath(t.dataDirectory()) + QStringLiteral("-wal")).size();
}

void drainEvents()
{
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
}

} // namespace

TEST(RowStreamLifetime, ClosingAllDataSetsEndsAPartlyReadList)
{
    TestDatabase t;
    fill(t.db(), 600);
    // Straight on the stream, and through the query component a grid reads.
    auto stream = t.db().openRowStream(QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE"));
    QList<PackedRowRef> rows;
    ASSERT_EQ(stream->fetch(100, rows), 100);
    ASSERT_TRUE(stream->holdsSnapshot());

    TQZQuery query(t.db(), QStringLiteral("Query"));
    query.setSql(QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE"));
    query.OpenQuery();
    ASSERT_EQ(query.heldRowCount(), 256);
    ASSERT_TRUE(query.canFetchMore());

    t.db().closeAllDataSets();
    EXPECT_EQ(t.db().openDataSetCount(), 0);

    EXPECT_FALSE(stream->holdsSnapshot());
    EXPECT_TRUE(stream->atEnd());
    EXPECT_EQ(stream->fetch(100, rows), 0);
    EXPECT_EQ(rows.size(), 100);

    // The list keeps what it holds and reads nothing more.
    EXPECT_FALSE(query.canFetchMore());
    EXPECT_EQ(query.fetchMore(256), 0);
    EXPECT_EQ(query.heldRowCount(), 256);
    EXPECT_EQ(query.recordCount(), 256);
    EXPECT_TRUE(query.last());
    EXPECT_EQ(query.fieldText(QStringLiteral("CLIENT_RECORD_ID")), QStringLiteral("000000000256"));
}

TEST(RowStreamLifetime, AListLeftOpenDoesNotHoldTheLog)
{
    RecordingMessagePort port;
    ScopedMessagePort scope(port);
    TestDatabase t;
    fill(t.db(), 2000);
    TQZQuery list(t.db(), QStringLiteral("List"));
    list.setSql(QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE"));
    QZQueryModel model(&list);
    list.OpenQuery();
    ASSERT_EQ(model.rowCount(), 256);

    // Single durable saves while the list sits at its first screen, the
    // event loop turning between them as it does between a person's saves.
    qint64 largest = 0;
    for (int i = 0; i < 6000; ++i) {
        t.db().execute(QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_NAME) VALUES (:ID, '新')"),
                       {{QStringLiteral("ID"), QStringLiteral("X%1").arg(i, 11, 10, QLatin1Char('0'))}});
        QCoreApplication::processEvents();
        if (i % 500 == 0)
            largest = qMax(largest, walSize(t));
    }
    largest = qMax(largest, walSize(t));
    EXPECT_LT(largest, 4 * 1000 * 1000);
    // The list still shows its own snapshot, whole and exact.
    EXPECT_EQ(list.recordCount(), 2000);
    EXPECT_EQ(model.rowCount(), 256);
    EXPECT_TRUE(list.last());
    EXPECT_EQ(list.recNo(), 1999);
}

TEST(RowStreamLifetime, RecordsSavedWhileAListIsOpenAreNeitherRepeatedNorLost)
{
    RecordingMessagePort port;
    ScopedMessagePort scope(port);
    TestDatabase t;
    fill(t.db(), 1500);

    struct Case {
        const char* name;
        bool turnEventLoop; // read ahead between saves, or only on demand
    };
    for (const Case& c : {Case{"read on demand", false}, Case{"read ahead", true}}) {
        SCOPED_TRACE(c.name);
        TQZQuery list(t.db(), QStringLiteral("List"));
        list.setSql(QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE"));
        list.setTableName(QStringLiteral("QZ_CLIENT_TABLE"));
        list.OpenQuery();
        const int before = list.recordCount();
        // Others save records before and after the rows read so far, and
        // change and delete one still unread.
        auto other = t.openAnother();
        other->execute(QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID) VALUES ('000000000000')"));
        other->execute(QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID) VALUES ('000000099999')"));
        other->execute(QStringLiteral("DELETE FROM QZ_CLIENT_TABLE WHERE CLIENT_RECORD_ID = '000000001000'"));
        if (c.turnEventLoop)
            drainEvents();
        EXPECT_EQ(list.recordCount(), before);
        QSet<QString> seen;
        int listed = 0;
        for (bool ok = list.first(); ok; ok = list.next()) {
            seen.insert(list.fieldText(QStringLiteral("CLIENT_RECORD_ID")));
            ++listed;
        }
        EXPECT_EQ(listed, before);
        EXPECT_EQ(seen.size(), before);
        EXPECT_TRUE(seen.contains(QStringLiteral("000000001000")));
        EXPECT_FALSE(seen.contains(QStringLiteral("000000000000")));
        EXPECT_EQ(list.recordCount(), before);
        other->execute(QStringLiteral("DELETE FROM QZ_CLIENT_TABLE WHERE CLIENT_RECORD_ID IN ('000000000000', "
                                      "'000000099999')"));
        fill(*other, 1, 1000);
    }
}

TEST(RowStreamLifetime, CountAndFootersFollowTheFirstScreen)
{
    RecordingMessagePort port;
    ScopedMessagePort scope(port);
    TestDatabase t;
    fill(t.db(), 700);
    TFieldsDataArray rules(1);
    rules[0].fieldName = QStringLiteral("FAST_MONEY");
    rules[0].footerKind = QStringLiteral("@Sum");
    TQZQuery list(t.db(), QStringLiteral("List"));
    list.setSql(QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE"));
    list.SetFieldRules(rules);
    int arrived = -1;
    QObject::connect(&list, &TQZQuery::recordCountArrived, [&arrived](int count) { arrived = count; });
    list.OpenQuery();
    // The first screen comes before the count is read.
    EXPECT_EQ(list.heldRowCount(), 256);
    EXPECT_FALSE(list.recordCountKnown());
    EXPECT_FALSE(list.footersReady());
    drainEvents();
    EXPECT_EQ(arrived, 700);
    EXPECT_TRUE(list.footersReady());
    EXPECT_DOUBLE_EQ(list.footerSum(QStringLiteral("FAST_MONEY")), 700.0);
    // Rows were read ahead meanwhile; the grid still fetches them as it scrolls.
    EXPECT_EQ(list.heldRowCount(), 256);
    EXPECT_TRUE(list.last());
    EXPECT_EQ(list.recNo(), 699);
}

} // namespace qz
