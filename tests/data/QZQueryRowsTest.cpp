/*
 * Checks how TQZQuery holds and describes rows. Rows are read in chunks while recordCount is exact
 * from the start, and a saved record is kept once among the rows read after it. Field rules from
 * TFieldsDataArray and the columns a FakeGrid saved set widths, labels, order and visibility.
 * Footers count and sum every row, whether it has been read or not. QZQueryModel shows the visible
 * fields in displayOrder.
 */
#include "FakeControls.h"
#include "QZQueryTestSupport.h"

#include "data/QZQueryModel.h"

using namespace qz;
using namespace qz::test;

class QueryRows : public QueryFixture {
protected:
    // Inserts in one transaction. Ids are R plus six zero-padded digits, so text order is numeric
    // order and R002999 is the last of 3000. Every amount is 1.
    void addMany(int count)
    {
        TransactionGuard transaction(t.db());
        for (int i = 0; i < count; ++i)
            t.db().execute(QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_NAME, FAST_MONEY) "
                                          "VALUES (:CLIENT_RECORD_ID, :CLIENT_NAME, 1)"),
                           {{QStringLiteral("CLIENT_RECORD_ID"), QStringLiteral("R%1").arg(i, 6, 10, QLatin1Char('0'))},
                            {QStringLiteral("CLIENT_NAME"), QStringLiteral("客户%1").arg(i)}});
        transaction.commit();
    }
};

// last() reads every remaining chunk, so held rows reach 3000 and recNo reaches 2999. next() past
// that fails and sets eof.
TEST_F(QueryRows, RowsComeInChunksWhileTheCountIsExactFromTheStart)
{
    addMany(3000);
    auto query = clientQuery();
    query->OpenQuery();
    EXPECT_EQ(query->recordCount(), 3000);
    EXPECT_LT(query->heldRowCount(), 3000);
    EXPECT_TRUE(query->canFetchMore());
    EXPECT_TRUE(query->last());
    EXPECT_EQ(query->heldRowCount(), 3000);
    EXPECT_EQ(query->recNo(), 2999);
    EXPECT_EQ(query->fieldText(QStringLiteral("CLIENT_RECORD_ID")), QStringLiteral("R002999"));
    EXPECT_FALSE(query->next());
    EXPECT_TRUE(query->eof());
}

// Kind T with width 12 stamps the record id. The saved record is already held, so reading the rest
// of the table does not list it a second time. After last(), 1001 rows are held and only one
// carries the stamp.
TEST_F(QueryRows, ASavedRecordIsListedOnceEvenBeforeTheRestIsRead)
{
    addMany(1000);
    TInsertDataArray rules(1);
    rules[0].fieldName = QStringLiteral("CLIENT_RECORD_ID");
    rules[0].kind = QStringLiteral("T");
    rules[0].width = 12;
    auto query = clientQuery();
    query->SetInsertRules(rules);
    query->OpenQuery();
    const int held = query->heldRowCount();
    ASSERT_TRUE(query->AppendRecord());
    ASSERT_TRUE(query->SaveRecord());
    EXPECT_EQ(query->recordCount(), 1001);
    EXPECT_EQ(query->fetchMore(100), 100);
    // The chunk goes in before the added record, which stays current.
    EXPECT_EQ(query->recNo(), held + 100);
    EXPECT_EQ(query->fieldText(QStringLiteral("CLIENT_RECORD_ID")), QStringLiteral("240305102030"));
    query->last();
    EXPECT_EQ(query->heldRowCount(), 1001);
    // Counts the held rows whose first column is the stamped id.
    int stamped = 0;
    for (int row = 0; row < query->heldRowCount(); ++row)
        stamped += query->rowValue(row, 0).toString() == QLatin1String("240305102030");
    EXPECT_EQ(stamped, 1);
}

// A kind N field gets width 13 and format 0.########, a kind D field gets width 10, and an
// explicit width is kept. Fields not named in the rules, such as CLIENT_ADD, are hidden. The model
// shows the four named fields in table order, labelled with their captions.
TEST_F(QueryRows, DisplayRulesDescribeTheFieldsAndHideTheOthers)
{
    addMany(1);
    TFieldsDataArray fields(4);
    fields[0].fieldName = QStringLiteral("FAST_MONEY");
    fields[0].caption = QStringLiteral("快递费用");
    fields[0].dataKind = QStringLiteral("N");
    fields[1].fieldName = QStringLiteral("CLIENT_ORDER_DATE");
    fields[1].caption = QStringLiteral("订单日期");
    fields[1].dataKind = QStringLiteral("D");
    fields[2].fieldName = QStringLiteral("CLIENT_NAME");
    fields[2].caption = QStringLiteral("收货人");
    fields[2].displayWidth = 20;
    fields[3].fieldName = QStringLiteral("STATUS");
    fields[3].displayWidth = -1;
    fields[3].visible = false;
    auto query = clientQuery();
    query->SetFieldRules(fields);
    query->OpenQuery();
    const auto field = [&query](const QString& name) { return query->field(query->fieldIndex(name)); };
    EXPECT_EQ(field(QStringLiteral("FAST_MONEY")).displayWidth, 13);
    EXPECT_EQ(field(QStringLiteral("FAST_MONEY")).displayFormat, QStringLiteral("0.########"));
    EXPECT_EQ(field(QStringLiteral("FAST_MONEY")).displayLabel, QStringLiteral("快递费用"));
    EXPECT_EQ(field(QStringLiteral("CLIENT_ORDER_DATE")).displayWidth, 10);
    EXPECT_EQ(field(QStringLiteral("CLIENT_NAME")).displayWidth, 20);
    EXPECT_TRUE(field(QStringLiteral("STATUS")).visible);
    EXPECT_EQ(field(QStringLiteral("STATUS")).displayWidth, 0);
    EXPECT_FALSE(field(QStringLiteral("CLIENT_ADD")).visible);
    // Without saved columns the fields keep the table's order.
    EXPECT_EQ(query->displayOrder().first(), 0);

    QZQueryModel model(query.get());
    EXPECT_EQ(model.columnCount(), 4);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("订单日期"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("收货人"));
}

TEST_F(QueryRows, SavedGridColumnsOrderSizeAndHideTheFields)
{
    addMany(1);
    TFieldsDataArray fields(4);
    fields[0].fieldName = QStringLiteral("CLIENT_NAME");
    fields[1].fieldName = QStringLiteral("FAST_MONEY");
    fields[1].footerKind = QStringLiteral("@Sum");
    fields[2].fieldName = QStringLiteral("CLIENT_ADD");
    fields[3].fieldName = QStringLiteral("TEXT_NOTE");
    FakeGrid grid;
    // These saved columns, in this order, become the display order. Their widths are scaled by
    // 0.16, so 100 becomes 16.
    grid.saved = QList<SavedColumnSetting>{{QStringLiteral("FAST_MONEY"), 6},
                                           {QStringLiteral("CLIENT_ADD"), 5},
                                           {QStringLiteral("CLIENT_NAME"), 100}};
    auto query = clientQuery();
    query->SetFieldRules(fields);
    query->addGrid(&grid);
    query->OpenQuery();
    const auto field = [&query](const QString& name) { return query->field(query->fieldIndex(name)); };
    const QList<int>& order = query->displayOrder();
    EXPECT_EQ(query->field(order.at(0)).name, QStringLiteral("FAST_MONEY"));
    EXPECT_EQ(query->field(order.at(1)).name, QStringLiteral("CLIENT_ADD"));
    EXPECT_EQ(query->field(order.at(2)).name, QStringLiteral("CLIENT_NAME"));
    EXPECT_EQ(field(QStringLiteral("CLIENT_NAME")).displayWidth, 16);
    EXPECT_TRUE(field(QStringLiteral("FAST_MONEY")).visible); // under 2, kept for its footer
    EXPECT_FALSE(field(QStringLiteral("CLIENT_ADD")).visible);  // 5 × 0.16 rounds to 1
    EXPECT_FALSE(field(QStringLiteral("TEXT_NOTE")).visible);   // no saved column
    EXPECT_EQ(fields[2].visible, true);                          // the form's list is left alone
}

// Fewer than 2000 rows are held, yet both footers cover all 2000. One is the count on CLIENT_NAME;
// the other is the sum shown under NUMBER_FIELD1 but taken from FAST_MONEY, where every row holds
// 1. Raising one amount from 1 to 11 adds 10.
TEST_F(QueryRows, FootersCountAndSumRowsNotReadYet)
{
    addMany(2000);
    TFieldsDataArray fields(2);
    fields[0].fieldName = QStringLiteral("CLIENT_NAME");
    fields[0].footerKind = QStringLiteral("@Count");
    fields[1].fieldName = QStringLiteral("NUMBER_FIELD1");
    fields[1].footerKind = QStringLiteral("@Sum");
    fields[1].footerField = QStringLiteral("FAST_MONEY");
    auto query = clientQuery();
    query->SetFieldRules(fields);
    query->OpenQuery();
    EXPECT_LT(query->heldRowCount(), 2000);
    EXPECT_EQ(query->footerText(QStringLiteral("CLIENT_NAME")), QStringLiteral("2000"));
    EXPECT_EQ(query->footerText(QStringLiteral("NUMBER_FIELD1")), QStringLiteral("2000"));
    query->EditRecord();
    query->setFieldValue(QStringLiteral("FAST_MONEY"), 11.0);
    ASSERT_TRUE(query->SaveRecord());
    EXPECT_EQ(query->footerText(QStringLiteral("NUMBER_FIELD1")), QStringLiteral("2010"));
}
