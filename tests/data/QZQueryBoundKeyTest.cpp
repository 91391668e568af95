/*
 * Checks the key condition built from key columns and their values. keyConditionOf gives a literal
 * text, which must equal keyCondition's, and a bound text with parameters; both must select the
 * same rows of QZ_CLIENT_TABLE. The BoundKeySave fixture then saves, inserts and deletes through a
 * modify statement keyed on three columns, none of which the seeded rows hold uniquely. Each write
 * must therefore match the whole key.
 */
#include "QZQueryTestSupport.h"

#include "common/AppErrors.h"
#include "data/QZKeyCondition.h"

#include <QDate>

using namespace qz;
using namespace qz::test;

namespace {

// Date and amount are QVariant so that a row can be stored without them, as R3 is.
struct ClientRow {
    QString id, orderId;
    QVariant orderDate, money;
    QString name;
};

void insertClient(Database& db, const ClientRow& row)
{
    db.execute(QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_ORDER_ID, CLIENT_ORDER_DATE, "
                              "FAST_MONEY, CLIENT_NAME) VALUES (:CLIENT_RECORD_ID, :CLIENT_ORDER_ID, "
                              ":CLIENT_ORDER_DATE, :FAST_MONEY, :CLIENT_NAME)"),
               {{QStringLiteral("CLIENT_RECORD_ID"), row.id},
                {QStringLiteral("CLIENT_ORDER_ID"), row.orderId},
                {QStringLiteral("CLIENT_ORDER_DATE"), row.orderDate},
                {QStringLiteral("FAST_MONEY"), row.money},
                {QStringLiteral("CLIENT_NAME"), row.name}});
}

// Four records that share parts of a key made of a text, a date and a number.
void insertSharedKeyRows(Database& db)
{
    // R1 and R4 share order number and date but not amount, and R2 shares only the order number.
    // R3 leaves all three key columns empty. The shared order number holds a quote.
    insertClient(db, {QStringLiteral("R1"), QStringLiteral("A'B"), QDate(2024, 3, 5), 12.5, QStringLiteral("甲")});
    insertClient(db, {QStringLiteral("R2"), QStringLiteral("A'B"), QDate(2024, 3, 6), 0.3, QStringLiteral("乙")});
    insertClient(db, {QStringLiteral("R3"), QString(), QVariant(), QVariant(), QStringLiteral("丙")});
    insertClient(db, {QStringLiteral("R4"), QStringLiteral("A'B"), QDate(2024, 3, 5), 7, QStringLiteral("丁")});
}

// Takes the first column of each row; an empty row yields an empty id.
QStringList idsOf(const QList<QStringList>& rows)
{
    QStringList ids;
    for (const QStringList& row : rows)
        ids.append(row.value(0));
    return ids;
}

const QString kOrderId = QStringLiteral("CLIENT_ORDER_ID");
const QString kOrderDate = QStringLiteral("CLIENT_ORDER_DATE");
const QString kMoney = QStringLiteral("FAST_MONEY");

} // namespace

// Each case lists its key terms, how many parameters the bound form needs, and the ids both forms
// must find. A text binds one parameter even when empty, while an empty date or number binds none.
// Values that cannot be read as a date or number bind none and find no row. Three terms bind three
// parameters, and only R4 has all three.
TEST(BoundKeyCondition, SelectsExactlyTheRowsItsTextSelects)
{
    TestDatabase t;
    insertSharedKeyRows(t.db());
    struct Case {
        QList<std::pair<QString, KeyValue>> terms;
        int parameters;
        QStringList ids;
    };
    const QList<Case> cases = {
        {{{kOrderId, {QStringLiteral("A'B"), ColumnKind::Text}}}, 1, {"R1", "R2", "R4"}},
        // Trailing blanks do not count in a text comparison.
        {{{kOrderId, {QStringLiteral("A'B   "), ColumnKind::Text}}}, 1, {"R1", "R2", "R4"}},
        // An empty text is '', never NULL.
        {{{kOrderId, {QVariant(), ColumnKind::Text}}}, 1, {"R3"}},
        {{{kOrderDate, {QDate(2024, 3, 5), ColumnKind::Date}}}, 1, {"R1", "R4"}},
        {{{kOrderDate, {QStringLiteral("2024-03-06"), ColumnKind::Date}}}, 1, {"R2"}},
        {{{kOrderDate, {QVariant(QMetaType::fromType<QDate>()), ColumnKind::Date}}}, 0, {"R3"}},
        {{{kOrderDate, {QStringLiteral("  "), ColumnKind::Date}}}, 0, {"R3"}},
        {{{kOrderDate, {QStringLiteral("not a date"), ColumnKind::Date}}}, 0, {}},
        {{{kMoney, {12.5, ColumnKind::Number}}}, 1, {"R1"}},
        {{{kMoney, {QStringLiteral(" 12.50 "), ColumnKind::Number}}}, 1, {"R1"}},
        // The text writes fifteen digits, so 0.1 + 0.2 finds the stored 0.3.
        {{{kMoney, {0.1 + 0.2, ColumnKind::Number}}}, 1, {"R2"}},
        // An empty number is NULL, not 0, however it is held.
        {{{kMoney, {QVariant(), ColumnKind::Number}}}, 0, {"R3"}},
        {{{kMoney, {QVariant(QMetaType::fromType<double>()), ColumnKind::Number}}}, 0, {"R3"}},
        {{{kMoney, {QString(), ColumnKind::Number}}}, 0, {"R3"}},
        {{{kMoney, {QStringLiteral("abc"), ColumnKind::Number}}}, 0, {}},
        {{{kOrderId, {QStringLiteral("A'B"), ColumnKind::Text}},
          {kOrderDate, {QDate(2024, 3, 5), ColumnKind::Date}},
          {kMoney, {7, ColumnKind::Number}}},
         3,
         {"R4"}},
    };
    const QString select = QStringLiteral("SELECT CLIENT_RECORD_ID FROM QZ_CLIENT_TABLE  WHERE ");
    for (const Case& c : cases) {
        QStringList columns;
        for (const auto& term : c.terms)
            columns.append(term.first);
        // Every column asked for comes from the case's own terms, so the empty KeyValue is not
        // returned here.
        const auto valueOf = [&c](const QString& column) {
            for (const auto& term : c.terms)
                if (term.first == column)
                    return term.second;
            return KeyValue{};
        };
        const KeyCondition key = keyConditionOf(columns, valueOf);
        SCOPED_TRACE(key.text.toStdString());
        // The literal text must be exactly what keyCondition alone builds from the same input.
        EXPECT_EQ(key.text, keyCondition(columns, valueOf));
        EXPECT_EQ(key.params.size(), c.parameters) << key.bound.toStdString();
        EXPECT_EQ(idsOf(rowsOf(t.db(), select + key.text)), c.ids);
        // The bound text runs with its parameters and must find the same rows as the literal text.
        EXPECT_EQ(idsOf(rowsOf(t.db(), select + key.bound, key.params)), c.ids);
    }
}

// The record query keyed on order number, order date and freight: a text
// with a quote, a date and a number, none of them unique on its own.
class BoundKeySave : public QueryFixture {
protected:
    // The modify statement writes only CLIENT_NAME but finds its row by the old order number, date
    // and amount. No insert or delete statement is given. The query is opened before each test
    // body.
    BoundKeySave()
    {
        insertSharedKeyRows(t.db());
        query = clientQuery();
        query->setUpdateStatements({},
                                   QStringLiteral("update QZ_CLIENT_TABLE set CLIENT_NAME = :CLIENT_NAME where "
                                                  "CLIENT_ORDER_ID = :OLD_CLIENT_ORDER_ID and CLIENT_ORDER_DATE = "
                                                  ":OLD_CLIENT_ORDER_DATE and FAST_MONEY = :OLD_FAST_MONEY"),
                                   {});
        query->OpenQuery();
    }

    QList<QStringList> table()
    {
        return rows(QStringLiteral("SELECT CLIENT_RECORD_ID, CLIENT_ORDER_ID, CLIENT_ORDER_DATE, FAST_MONEY, "
                                   "CLIENT_NAME FROM QZ_CLIENT_TABLE"));
    }

    // Walks the rows from the first and stops on id. If the walk runs out, the result compares the
    // record the query is left on.
    bool moveToRecord(const QString& id)
    {
        for (bool row = query->first(); row; row = query->next())
            if (query->fieldText(QStringLiteral("CLIENT_RECORD_ID")) == id)
                return true;
        return query->fieldText(QStringLiteral("CLIENT_RECORD_ID")) == id;
    }

    std::unique_ptr<TQZQuery> query;
};

// Changing amount and date moves R1 off R4's key. The update matches on the values that were read,
// so R4, which shared the old order number and date, keeps its name and amount. The next save
// finds R1 by its new values.
TEST_F(BoundKeySave, EditingTheKeyItselfUpdatesOnlyTheRowItCameFrom)
{
    // R1 shares its order number with R2 and R4 and its date with R4.
    ASSERT_TRUE(moveToRecord(QStringLiteral("R1")));
    query->EditRecord();
    query->setFieldValue(QStringLiteral("CLIENT_NAME"), QStringLiteral("甲改"));
    query->setFieldValue(kMoney, 7.25);
    query->setFieldValue(kOrderDate, QDate(2024, 3, 9));
    ASSERT_TRUE(query->SaveRecord());
    EXPECT_TRUE(port.messages().isEmpty());
    EXPECT_EQ(table(), (QList<QStringList>{{"R1", "A'B", "2024-03-09", "7.25", QStringLiteral("甲改")},
                                           {"R2", "A'B", "2024-03-06", "0.3", QStringLiteral("乙")},
                                           {"R3", "", "", "", QStringLiteral("丙")},
                                           {"R4", "A'B", "2024-03-05", "7", QStringLiteral("丁")}}));

    // Saved again, the row is found by its new key.
    query->EditRecord();
    query->setFieldValue(QStringLiteral("CLIENT_NAME"), QStringLiteral("甲再改"));
    ASSERT_TRUE(query->SaveRecord());
    EXPECT_EQ(table().value(0).value(4), QStringLiteral("甲再改"));
}

// A date and an amount set as text save and read back as those values. The second record differs
// from R4 only by a trailing blank, which a text comparison ignores, so its key is taken. The save
// aborts with the save error, and the table keeps five rows.
TEST_F(BoundKeySave, ANewRecordIsFoundAgainAndAKeyThatIsTakenIsRefused)
{
    ASSERT_TRUE(query->AppendRecord());
    query->setFieldValue(QStringLiteral("CLIENT_RECORD_ID"), QStringLiteral("R5"));
    query->setFieldValue(kOrderId, QStringLiteral("C'D"));
    query->setFieldValue(kOrderDate, QStringLiteral("2024-03-07"));
    query->setFieldValue(kMoney, QStringLiteral("3.25"));
    ASSERT_TRUE(query->SaveRecord());
    EXPECT_TRUE(port.messages().isEmpty());
    EXPECT_EQ(table().last(), (QStringList{"R5", "C'D", "2024-03-07", "3.25", ""}));

    // The key of R4, written as another record would type it.
    ASSERT_TRUE(query->AppendRecord());
    query->setFieldValue(QStringLiteral("CLIENT_RECORD_ID"), QStringLiteral("R6"));
    query->setFieldValue(kOrderId, QStringLiteral("A'B "));
    query->setFieldValue(kOrderDate, QDate(2024, 3, 5));
    query->setFieldValue(kMoney, 7);
    EXPECT_THROW(query->SaveRecord(), SilentAbort);
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("数据保存过程发生错误")});
    EXPECT_EQ(table().size(), 5);
}

// R4 shares order number and date with R1, so only the amount tells them apart and R1 stays. The
// list drops both deleted rows too, leaving two.
TEST_F(BoundKeySave, DeleteRemovesOnlyTheRowWithTheWholeKey)
{
    query->setSkipConfirmation(true);
    ASSERT_TRUE(moveToRecord(QStringLiteral("R4")));
    query->DeleteRecord();
    query->setSkipConfirmation(true);
    ASSERT_TRUE(moveToRecord(QStringLiteral("R3")));
    // An empty order number, no date and no freight: the row as stored, not 0.
    query->DeleteRecord();
    EXPECT_TRUE(port.messages().isEmpty());
    EXPECT_EQ(idsOf(table()), (QStringList{"R1", "R2"}));
    EXPECT_EQ(query->recordCount(), 2);
}
