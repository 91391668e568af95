// Saves sharing one transaction: nested guards take savepoints, a failing
// row is undone alone, and only committed rows are seen by another
// connection or survive an unfinished batch.

#include "ClientRules.h"
#include "QZQueryTestSupport.h"

#include "common/AppErrors.h"
#include "data/SaveBatch.h"
#include "data/SqlRoutines.h"

using namespace qz;
using namespace qz::test;

namespace {

QStringList names(Database& db)
{
    QStringList found;
    for (const QStringList& row : rowsOf(db, QStringLiteral("SELECT CLIENT_NAME FROM QZ_CLIENT_TABLE ORDER BY CLIENT_NAME")))
        found.append(row.value(0));
    return found;
}

} // namespace

class SavingInABatch : public QueryFixture {
protected:
    SavingInABatch()
        : rules(formValues(), true, true)
    {
        query = clientQuery(QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE"));
        query->setUpdateStatements({}, clientModifySql(), {});
        query->SetInsertRules(rules.inserts);
        query->SetCheckRules(rules.checks);
        query->OpenQuery();
    }

    // Appends a record the way an import does: a failed save is cancelled.
    bool add(const QString& name, const QString& id)
    {
        bool saved = false;
        try {
            if (query->AppendRecord()) {
                query->setFieldValue(QStringLiteral("CLIENT_RECORD_ID"),
                                     query->fieldText(QStringLiteral("CLIENT_RECORD_ID")) + id);
                query->setFieldValue(QStringLiteral("CLIENT_NAME"), name);
                saved = query->SaveRecord();
            }
        } catch (const SilentAbort&) {
        }
        if (!saved)
            query->CancelRecord();
        return saved;
    }

    ClientRules rules;
    std::unique_ptr<TQZQuery> query;
};

TEST_F(SavingInABatch, NestedGuardsUndoOnlyTheirOwnPart)
{
    Database& db = t.db();
    {
        TransactionGuard outer(db);
        db.execute(QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_NAME) VALUES ('1', '甲')"));
        {
            TransactionGuard inner(db);
            db.execute(QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_NAME) VALUES ('2', '乙')"));
        } // not committed: undone alone
        EXPECT_TRUE(db.inTransaction());
        {
            TransactionGuard inner(db);
            db.execute(QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_NAME) VALUES ('3', '丙')"));
            inner.commit();
        }
        EXPECT_TRUE(db.inTransaction());
        outer.commit();
    }
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(names(db), (QStringList{QStringLiteral("丙"), QStringLiteral("甲")}));
}

TEST_F(SavingInABatch, AFailingRowIsUndoneAloneAndTheOthersAreKeptWithTheirRules)
{
    const QString tooLong(300, QChar(u'长'));
    {
        SaveBatch batch(t.db());
        EXPECT_TRUE(add(QStringLiteral("王一"), QStringLiteral("0")));
        EXPECT_FALSE(add(tooLong, QStringLiteral("1")));
        EXPECT_TRUE(add(QStringLiteral("王三"), QStringLiteral("2")));
        // Nothing is seen elsewhere before the commit.
        EXPECT_TRUE(names(*t.openAnother()).isEmpty());
        ASSERT_TRUE(batch.commitSoFar());
        EXPECT_EQ(names(*t.openAnother()), (QStringList{QStringLiteral("王一"), QStringLiteral("王三")}));
        EXPECT_TRUE(add(QStringLiteral("王四"), QStringLiteral("3")));
        ASSERT_TRUE(batch.finish());
    }
    EXPECT_FALSE(t.db().inTransaction());
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("数据保存过程发生错误")});
    // The insert rules ran for every row: numbered order ids, the creator.
    EXPECT_EQ(rowsOf(t.db(), QStringLiteral("SELECT CLIENT_RECORD_ID, CLIENT_ORDER_ID, CREATE_NAME FROM QZ_CLIENT_TABLE "
                                            "ORDER BY CLIENT_RECORD_ID")),
              (QList<QStringList>{
                  {QStringLiteral("2403051020300"), QStringLiteral("2024030001"), QStringLiteral("张三")},
                  {QStringLiteral("2403051020302"), QStringLiteral("2024030002"), QStringLiteral("张三")},
                  {QStringLiteral("2403051020303"), QStringLiteral("2024030003"), QStringLiteral("张三")},
              }));
}

TEST_F(SavingInABatch, ADuplicateIsRefusedAgainstRowsOfTheSameBatch)
{
    rules.inserts.removeLast(); // typed order numbers
    query->SetInsertRules(rules.inserts);
    SaveBatch batch(t.db());
    ASSERT_TRUE(query->AppendRecord());
    query->setFieldValue(QStringLiteral("CLIENT_ORDER_ID"), QStringLiteral("A1"));
    ASSERT_TRUE(query->SaveRecord());
    ASSERT_TRUE(query->AppendRecord());
    query->setFieldValue(QStringLiteral("CLIENT_RECORD_ID"), QStringLiteral("second"));
    query->setFieldValue(QStringLiteral("CLIENT_ORDER_ID"), QStringLiteral("A1"));
    EXPECT_THROW(query->SaveRecord(), SilentAbort);
    query->CancelRecord();
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("订单编号重复")});
    ASSERT_TRUE(batch.finish());
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM QZ_CLIENT_TABLE")), QList<QStringList>{{QStringLiteral("1")}});
}

TEST_F(SavingInABatch, AnUnfinishedBatchKeepsOnlyWhatItCommitted)
{
    {
        SaveBatch batch(t.db());
        EXPECT_TRUE(add(QStringLiteral("王一"), QStringLiteral("0")));
        ASSERT_TRUE(batch.commitSoFar());
        EXPECT_TRUE(add(QStringLiteral("王二"), QStringLiteral("1")));
    }
    EXPECT_FALSE(t.db().inTransaction());
    EXPECT_EQ(names(t.db()), QStringList{QStringLiteral("王一")});
}
