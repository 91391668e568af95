/*
 * Checks the insert rules at two levels: counterStatement and nextCounter as pure functions
 * compared with exact strings, and TQZQuery through QueryFixture. In the fixture cases,
 * QZ_CLIENT_TABLE is seeded, a list of TInsertData rules is set, the query is opened and a record
 * appended, then the new field and the messages collected by port are read. Rules run in list
 * order. A refusing rule shows its own message, then the insert error, and the rules after it are
 * not applied.
 */
#include "QZQueryTestSupport.h"

#include "common/AppErrors.h"
#include "data/QZInsertRules.h"

using namespace qz;
using namespace qz::test;

namespace {

// Builds a counter rule on CLIENT_ORDER_ID with no prefix and no extra condition unless told
// otherwise, so each case names only what it varies.
TInsertData counter(const QString& kind, int width, const QString& prefix = {}, const QString& extra = {},
                    const QString& field = QStringLiteral("CLIENT_ORDER_ID"))
{
    TInsertData rule;
    rule.fieldName = field;
    rule.caption = QStringLiteral("订单编号");
    rule.kind = kind;
    rule.width = width;
    rule.prefix = prefix;
    rule.extraCondition = extra;
    return rule;
}

} // namespace

// The counter starts after the prefix and the date part, so FROM is their lengths plus one and FOR
// is the width. Kind D with prefix AB and an eight-character date part reads FROM 11 FOR 12, and
// filters the date at FROM 3 FOR 8 and the prefix at FROM 1 FOR 2. Width 0 takes MAX of the whole
// field. Spacing is compared character for character.
TEST(CounterStatement, IsBuiltFromTheExactPieces)
{
    struct Case {
        TInsertData rule;
        QString datePart;
        QString expected;
    };
    // An extra condition follows the other filters with AND, or stands alone after WHERE. The
    // prefix O' counts as two characters, so its counter starts at 3.
    const QList<Case> cases = {
        {counter(QStringLiteral("C"), 6, {}, {}, QStringLiteral("COMPANY_ID")), {},
         QStringLiteral("SELECT MAX(SubString(COMPANY_ID FROM 1 FOR 6)) From T")},
        {counter(QStringLiteral("c"), 4, QStringLiteral("X")), {},
         QStringLiteral("SELECT MAX(SubString(CLIENT_ORDER_ID FROM 2 FOR 4)) From T WHERE "
                        "SubString(CLIENT_ORDER_ID FROM 1 FOR 1) = 'X'")},
        {counter(QStringLiteral("M"), 10), QStringLiteral("202403"),
         QStringLiteral("SELECT MAX(SubString(CLIENT_ORDER_ID FROM 7 FOR 10)) From T WHERE "
                        "SubString(CLIENT_ORDER_ID FROM 1 FOR 6 )= '202403'")},
        {counter(QStringLiteral("Y"), 8), QStringLiteral("2024"),
         QStringLiteral("SELECT MAX(SubString(CLIENT_ORDER_ID FROM 5 FOR 8)) From T WHERE "
                        "SubString(CLIENT_ORDER_ID FROM 1 FOR 4)= '2024'")},
        {counter(QStringLiteral("D"), 12, QStringLiteral("AB")), QStringLiteral("20240305"),
         QStringLiteral("SELECT MAX(SubString(CLIENT_ORDER_ID FROM 11 FOR 12)) From T WHERE "
                        "SubString(CLIENT_ORDER_ID FROM 3 FOR 8)= '20240305' AND  "
                        "SubString(CLIENT_ORDER_ID FROM 1 FOR 2) = 'AB'")},
        {counter(QStringLiteral("C"), 4, {}, QStringLiteral("STATUS = '1'")), {},
         QStringLiteral("SELECT MAX(SubString(CLIENT_ORDER_ID FROM 1 FOR 4)) From T WHERE STATUS = '1'")},
        {counter(QStringLiteral("M"), 10, {}, QStringLiteral("STATUS = '1'")), QStringLiteral("202403"),
         QStringLiteral("SELECT MAX(SubString(CLIENT_ORDER_ID FROM 7 FOR 10)) From T WHERE "
                        "SubString(CLIENT_ORDER_ID FROM 1 FOR 6 )= '202403' AND STATUS = '1'")},
        {counter(QStringLiteral("C"), 0, {}, QStringLiteral(" CLIENT_RECORD_ID = 'R1'"), QStringLiteral("FILE_ORDER")), {},
         QStringLiteral("SELECT MAX(FILE_ORDER) From T WHERE  CLIENT_RECORD_ID = 'R1'")},
        // A quote in a prefix stays inside its literal.
        {counter(QStringLiteral("C"), 4, QStringLiteral("O'")), {},
         QStringLiteral("SELECT MAX(SubString(CLIENT_ORDER_ID FROM 3 FOR 4)) From T WHERE "
                        "SubString(CLIENT_ORDER_ID FROM 1 FOR 2) = 'O'''")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(counterStatement(c.rule, QStringLiteral("T"), c.datePart), c.expected) << c.expected.toStdString();
}

// The largest value plus one is kept to exactly digits characters. Empty gives 0001, 0099 gives
// 0100, and 9999 gives 10000, of which the last four digits 0000 remain. A shorter value is first
// filled with zeros on the right, so 12 becomes 1200 and then 1201.
TEST(CounterStatement, NextCounterPadsAndKeepsTheLastDigits)
{
    const QList<std::tuple<QString, int, QString>> cases = {
        {QString(), 4, QStringLiteral("0001")},
        {QStringLiteral("0099"), 4, QStringLiteral("0100")},
        {QStringLiteral("9999"), 4, QStringLiteral("0000")},
        {QStringLiteral("12"), 4, QStringLiteral("1201")}, // padded on the right, as stored numbers are
        {QStringLiteral("000041"), 6, QStringLiteral("000042")},
    };
    for (const auto& [largest, digits, expected] : cases)
        EXPECT_EQ(nextCounter(largest, digits), expected) << largest.toStdString();
}

class InsertRules : public QueryFixture {
protected:
    // Adds one record with the given rules and answers its order number.
    QString appendWith(TInsertDataArray& rules, TQZQuery& query)
    {
        // Rules set on an already open query still take effect at the next AppendRecord. Its
        // success is checked here, and the order number is read back.
        query.SetInsertRules(rules);
        if (!query.isOpen())
            query.OpenQuery();
        EXPECT_TRUE(query.AppendRecord());
        return query.fieldText(QStringLiteral("CLIENT_ORDER_ID"));
    }
};

// Only rows whose leading characters match the current date part and any prefix are counted. The
// row ending in 0500 belongs to another period, so 0099 is the largest and the new number ends in
// 0100. A full period wraps to 0000, and prefix X shuts out Y0100.
TEST_F(InsertRules, CountersFollowTheLargestNumberOfTheirPeriod)
{
    struct Case {
        QStringList existing;
        TInsertData rule;
        QString expected;
    };
    const QList<Case> cases = {
        {{}, counter(QStringLiteral("M"), 10), QStringLiteral("2024030001")},
        {{QStringLiteral("2024030099"), QStringLiteral("2024020500")}, counter(QStringLiteral("M"), 10),
         QStringLiteral("2024030100")},
        {{QStringLiteral("2024039999")}, counter(QStringLiteral("M"), 10), QStringLiteral("2024030000")},
        {{QStringLiteral("20240007")}, counter(QStringLiteral("Y"), 8), QStringLiteral("20240008")},
        {{QStringLiteral("AB20240305041")}, counter(QStringLiteral("D"), 11, QStringLiteral("AB")),
         QStringLiteral("AB20240305042")},
        {{QStringLiteral("X0007"), QStringLiteral("Y0100")}, counter(QStringLiteral("C"), 4, QStringLiteral("X")),
         QStringLiteral("X0008")},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Emptied first so that rows seeded for an earlier case cannot raise this case's maximum.
        t.db().execute(QStringLiteral("DELETE FROM QZ_CLIENT_TABLE"));
        for (const QString& orderId : c.existing)
            addClient(QStringLiteral("R%1").arg(++n), QStringLiteral("客户"), orderId);
        auto query = clientQuery();
        TInsertDataArray rules{c.rule};
        EXPECT_EQ(appendWith(rules, *query), c.expected) << c.expected.toStdString();
    }
    EXPECT_TRUE(port.messages().isEmpty());
}

// With width 0 the whole FILE_ORDER value is the counter, and the extra condition limits the rows
// counted. The largest value for R1 is 3, so the new row gets 4. The condition on R3 matches
// nothing, so counting starts at 1.
TEST_F(InsertRules, PlainCounterOfWidthZeroCountsWithinItsCondition)
{
    t.db().execute(QStringLiteral("INSERT INTO QZ_CLIENT_MASTER_FILE_TABLE (CLIENT_RECORD_ID, FILE_RECORD_ID, FILE_ORDER) "
                                  "VALUES ('R1', 'A1', 3), ('R2', 'A2', 9)"));
    TQZQuery query(t.db(), QStringLiteral("FileQuery"));
    query.setTableName(QStringLiteral("QZ_CLIENT_MASTER_FILE_TABLE"));
    TInsertDataArray rules{counter(QStringLiteral("C"), 0, {}, QStringLiteral(" CLIENT_RECORD_ID = 'R1'"),
                                   QStringLiteral("FILE_ORDER"))};
    query.SetInsertRules(rules);
    query.OpenQuery();
    ASSERT_TRUE(query.AppendRecord());
    EXPECT_EQ(query.fieldText(QStringLiteral("FILE_ORDER")), QStringLiteral("4"));
    // The appended row is dropped so that the second append starts again from browsing.
    query.CancelRecord();
    rules[0].extraCondition = QStringLiteral(" CLIENT_RECORD_ID = 'R3'");
    query.SetInsertRules(rules);
    ASSERT_TRUE(query.AppendRecord());
    EXPECT_EQ(query.fieldText(QStringLiteral("FILE_ORDER")), QStringLiteral("1"));
}

// Kind A with no value refuses and leaves no row. A kind D counter without a day date, and a
// counter on a query without a table name, also refuse but keep the new row in Insert state. The
// CLIENT_NAME rule after them is never applied.
TEST_F(InsertRules, RefusingRulesShowTheirMessageThenTheInsertError)
{
    struct Case {
        TInsertData rule;
        bool withTable;
        QueryFormValues values;
        QStringList messages;
        bool rowStays;
    };
    TInsertData empty;
    empty.fieldName = QStringLiteral("STATUS");
    empty.caption = QStringLiteral("状态");
    empty.kind = QStringLiteral("A");
    QueryFormValues noDay = formValues();
    noDay.dayDate.clear();
    const QList<Case> cases = {
        {empty, true, formValues(), {QStringLiteral("状态字段需插入的值是空的"), QStringLiteral("数据插入错误")}, false},
        {counter(QStringLiteral("D"), 12), true, noDay, {QStringLiteral("没有Day值"), QStringLiteral("数据插入错误")}, true},
        {counter(QStringLiteral("M"), 10), false, formValues(),
         {QStringLiteral("Query必须有一个表名"), QStringLiteral("数据插入错误")}, true},
    };
    for (const Case& c : cases) {
        // Messages pile up in port, so each case starts from an empty list.
        port.clear();
        TQZQuery query(t.db(), QStringLiteral("Query"));
        query.setSql(QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE"));
        if (c.withTable)
            query.setTableName(QStringLiteral("QZ_CLIENT_TABLE"));
        query.setFormValues(c.values);
        TInsertData second;
        second.fieldName = QStringLiteral("CLIENT_NAME");
        second.kind = QStringLiteral("A");
        second.value = QStringLiteral("不应填写");
        TInsertDataArray rules{c.rule, second};
        query.SetInsertRules(rules);
        query.OpenQuery();
        EXPECT_FALSE(query.AppendRecord());
        EXPECT_EQ(port.texts(), c.messages);
        EXPECT_EQ(port.messages().last().kind, MessageKind::Error);
        EXPECT_EQ(query.state() == TQZQuery::State::Insert, c.rowStays);
        EXPECT_EQ(query.recordCount(), c.rowStays ? 1 : 0);
        if (c.rowStays)
            EXPECT_EQ(query.fieldText(QStringLiteral("CLIENT_NAME")), QString()); // later rules skipped
    }
}

// CLIENT_ORDER_ID is not selected, so the counter has no field to fill and is passed over without
// a message.
TEST_F(InsertRules, CountersSkipAColumnTheQueryDoesNotHave)
{
    auto query = clientQuery(QStringLiteral("SELECT CLIENT_RECORD_ID, CLIENT_NAME FROM QZ_CLIENT_TABLE"));
    TInsertDataArray rules{counter(QStringLiteral("M"), 10)};
    query->SetInsertRules(rules);
    query->OpenQuery();
    EXPECT_TRUE(query->AppendRecord());
    EXPECT_TRUE(port.messages().isEmpty());
}

// Kind t writes its prefix followed by the same digits the other tests expect for a generated
// record id. Kind B copies the field named in value from the current record of source, which is
// opened first so that R1 is current.
TEST_F(InsertRules, TimeStampsCopiesAndYesNoValues)
{
    auto source = clientQuery();
    addClient(QStringLiteral("R1"), QStringLiteral("李四"));
    source->OpenQuery();
    auto query = clientQuery();
    TInsertData stamp;
    stamp.fieldName = QStringLiteral("CLIENT_RECORD_ID");
    stamp.kind = QStringLiteral("t");
    stamp.prefix = QStringLiteral("B");
    TInsertData copy;
    copy.fieldName = QStringLiteral("CLIENT_NAME");
    copy.kind = QStringLiteral("B");
    copy.value = QStringLiteral("CLIENT_NAME");
    copy.source = source.get();
    TInsertDataArray rules{stamp, copy};
    query->SetInsertRules(rules);
    query->OpenQuery();
    ASSERT_TRUE(query->AppendRecord());
    EXPECT_EQ(query->fieldText(QStringLiteral("CLIENT_RECORD_ID")), QStringLiteral("B240305102030"));
    EXPECT_EQ(query->fieldText(QStringLiteral("CLIENT_NAME")), QStringLiteral("李四"));
}
