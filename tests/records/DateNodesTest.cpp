// The statements of the nine date nodes on fixed days, and what they list.

#include "records/DateNodes.h"

#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace qz {

namespace {

// Date column used by the text-only cases.
const QString kField = QStringLiteral("CREATE_DATE");
// The condition is passed already parenthesised, and the statement places it before the date test.
const QString kCondition = QStringLiteral("(CLIENT_NAME LIKE '%张%')");

struct NodeCase {
    const char* today; // yyyy-mm-dd
    int node;
    const char* from; // month/day/year; the one day of nodes 7 and 8
    const char* to;   // empty for nodes 0, 7 and 8
};

// The statement as written out for the node, from its dates.
QString expected(const NodeCase& c, const QString& condition)
{
    // The head keeps its trailing space, so node 0 with no condition ends in a space.
    const QString head = QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE ");
    if (c.node == 0)
        return condition.isEmpty() ? head : head + QStringLiteral("WHERE ") + condition;
    // Nodes 7 and 8 test one day with =, and nodes 1 to 6 test a closed range with >= and <=. With
    // a condition the date test is wrapped in parentheses after AND.
    const QString test = c.node >= 7 ? QStringLiteral("CREATE_DATE = '%1'").arg(QLatin1String(c.from))
                                     : QStringLiteral("CREATE_DATE >= '%1' AND CREATE_DATE <= '%2'")
                                           .arg(QLatin1String(c.from), QLatin1String(c.to));
    if (condition.isEmpty())
        return head + QStringLiteral("WHERE ") + test;
    return head + QStringLiteral("WHERE ") + condition + QStringLiteral(" AND (") + test + QStringLiteral(")");
}

// Nodes as these rows define them: 1 last year, 2 this year, 3 last month, 4 this month, 5 last
// week, 6 this week, 7 yesterday, 8 today. On Thursday 5 March 2026, this week runs from Monday
// 03/02 to Sunday 03/08 and last week from 02/23 to 03/01.
const NodeCase kCases[] = {
    // Thursday 5 March 2026: the previous month is reached from 15 March.
    {"2026-03-05", 0, "", ""},
    {"2026-03-05", 1, "01/01/2025", "12/31/2025"},
    {"2026-03-05", 2, "01/01/2026", "12/31/2026"},
    {"2026-03-05", 3, "02/01/2026", "02/28/2026"},
    {"2026-03-05", 4, "03/01/2026", "03/31/2026"},
    {"2026-03-05", 5, "02/23/2026", "03/01/2026"},
    {"2026-03-05", 6, "03/02/2026", "03/08/2026"},
    {"2026-03-05", 7, "03/04/2026", ""},
    {"2026-03-05", 8, "03/05/2026", ""},
    // Tuesday 31 March 2026: 31 days back is 28 February.
    {"2026-03-31", 0, "", ""},
    {"2026-03-31", 1, "01/01/2025", "12/31/2025"},
    {"2026-03-31", 2, "01/01/2026", "12/31/2026"},
    {"2026-03-31", 3, "02/01/2026", "02/28/2026"},
    {"2026-03-31", 4, "03/01/2026", "03/31/2026"},
    {"2026-03-31", 5, "03/23/2026", "03/29/2026"},
    {"2026-03-31", 6, "03/30/2026", "04/05/2026"},
    {"2026-03-31", 7, "03/30/2026", ""},
    {"2026-03-31", 8, "03/31/2026", ""},
    // Thursday 1 January 2026: last month, last week and yesterday lie in the old year.
    {"2026-01-01", 0, "", ""},
    {"2026-01-01", 1, "01/01/2025", "12/31/2025"},
    {"2026-01-01", 2, "01/01/2026", "12/31/2026"},
    {"2026-01-01", 3, "12/01/2025", "12/31/2025"},
    {"2026-01-01", 4, "01/01/2026", "01/31/2026"},
    {"2026-01-01", 5, "12/22/2025", "12/28/2025"},
    {"2026-01-01", 6, "12/29/2025", "01/04/2026"},
    {"2026-01-01", 7, "12/31/2025", ""},
    {"2026-01-01", 8, "01/01/2026", ""},
    // Weeks run Monday to Sunday: a Sunday closes its week, a Monday opens one.
    {"2026-03-08", 5, "02/23/2026", "03/01/2026"},
    {"2026-03-08", 6, "03/02/2026", "03/08/2026"},
    {"2026-03-09", 5, "03/02/2026", "03/08/2026"},
    {"2026-03-09", 6, "03/09/2026", "03/15/2026"},
    // A leap February.
    {"2028-03-31", 3, "02/01/2028", "02/29/2028"},
    {"2028-03-05", 3, "02/01/2028", "02/29/2028"},
    {"2028-02-15", 4, "02/01/2028", "02/29/2028"},
    {"2028-03-01", 7, "02/29/2028", ""},
    {"2028-03-06", 5, "02/28/2028", "03/05/2028"},
};

TEST(DateNodeStatement, NodesOnFixedDaysWithAndWithoutCondition)
{
    for (const NodeCase& c : kCases) {
        // Days go in as ISO dates and come out in month/day/year form.
        const QDate today = QDate::fromString(QLatin1String(c.today), Qt::ISODate);
        SCOPED_TRACE(std::string(c.today) + " node " + std::to_string(c.node));
        // Each day is checked without and with kCondition, so both statement shapes are covered
        // for every node.
        EXPECT_EQ(DateNodeStatement(c.node, kField, {}, today), expected(c, {}));
        EXPECT_EQ(DateNodeStatement(c.node, kField, kCondition, today), expected(c, kCondition));
    }
}

TEST(DateNodeStatement, ExactTextOfEachShape)
{
    const QDate today(2026, 3, 5);
    EXPECT_EQ(DateNodeStatement(0, kField, {}, today), QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE "));
    EXPECT_EQ(DateNodeStatement(0, kField, kCondition, today),
              QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE WHERE (CLIENT_NAME LIKE '%张%')"));
    EXPECT_EQ(DateNodeStatement(3, QStringLiteral("DATE_FIELD1"), {}, today),
              QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE WHERE DATE_FIELD1 >= '02/01/2026' AND DATE_FIELD1 <= "
                             "'02/28/2026'"));
    EXPECT_EQ(DateNodeStatement(3, QStringLiteral("DATE_FIELD1"), kCondition, today),
              QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE WHERE (CLIENT_NAME LIKE '%张%') AND (DATE_FIELD1 >= "
                             "'02/01/2026' AND DATE_FIELD1 <= '02/28/2026')"));
    EXPECT_EQ(DateNodeStatement(8, kField, kCondition, today),
              QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE WHERE (CLIENT_NAME LIKE '%张%') AND (CREATE_DATE = "
                             "'03/05/2026')"));
    // Node numbers outside 0 to 8 give an empty statement.
    EXPECT_TRUE(DateNodeStatement(9, kField, {}, today).isEmpty());
    EXPECT_TRUE(DateNodeStatement(-1, kField, {}, today).isEmpty());
}

// The statements run on the engine: the month/day/year dates compare with the
// stored dates, and a record without a date is listed only under node 0.
TEST(DateNodeStatement, ListsTheRecordsOfEachNode)
{
    // Eight records with order dates around 5 March 2026; the last one has none.
    test::TestDatabase db;
    const char* rows[][3] = {
        {"000000000001", "甲", "'2025-12-31'"}, {"000000000002", "张乙", "'2026-01-01'"},
        {"000000000003", "丙", "'2026-02-01'"}, {"000000000004", "张丁", "'2026-02-28'"},
        {"000000000005", "戊", "'2026-03-01'"}, {"000000000006", "张己", "'2026-03-04'"},
        {"000000000007", "庚", "'2026-03-05'"}, {"000000000008", "张辛", "NULL"},
    };
    // Values go straight into the SQL text. The date strings carry their own quotes, so the last
    // record gets an unquoted NULL.
    for (const auto& row : rows)
        db.db().execute(QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_NAME, "
                                       "CLIENT_ORDER_DATE) VALUES ('%1', '%2', %3)")
                            .arg(QLatin1String(row[0]), QString::fromUtf8(row[1]), QLatin1String(row[2])));
    // Runs the node's statement as of 5 March 2026 on CLIENT_ORDER_DATE and joins the CLIENT_NAME
    // values in the order returned. The name column is found by its header, since SELECT * fixes
    // no column order.
    const auto listed = [&](int node, const QString& condition) {
        QStringList names;
        const QString statement =
            DateNodeStatement(node, QStringLiteral("CLIENT_ORDER_DATE"), condition, QDate(2026, 3, 5));
        const auto set = db.db().openQuery(statement);
        const int name = int(set->columnNames().indexOf(QStringLiteral("CLIENT_NAME")));
        // row starts as !eof, so an empty result appends nothing; next() then decides whether
        // another row follows.
        for (bool row = !set->eof(); row; row = set->next())
            names.append(set->text(name));
        return names.join(QLatin1Char(','));
    };
    // A prefix match, unlike kCondition's contains match: only names starting with 张.
    const QString condition = QStringLiteral("(CLIENT_NAME LIKE '张%')");
    struct Expected {
        int node;
        const char* all;
        const char* withCondition;
    };
    // Worked from 5 March 2026: node 3 covers 02/01 to 02/28 and lists 丙 and 张丁. Node 5 covers
    // 02/23 to 03/01 and lists 张丁 and 戊, and node 7 is 03/04 with 张己. 张辛 has no date and appears
    // only under node 0.
    const Expected expected[] = {
        {0, "甲,张乙,丙,张丁,戊,张己,庚,张辛", "张乙,张丁,张己,张辛"},
        {1, "甲", ""},
        {2, "张乙,丙,张丁,戊,张己,庚", "张乙,张丁,张己"},
        {3, "丙,张丁", "张丁"},
        {4, "戊,张己,庚", "张己"},
        {5, "张丁,戊", "张丁"},
        {6, "张己,庚", "张己"},
        {7, "张己", "张己"},
        {8, "庚", ""},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE("node " + std::to_string(e.node));
        EXPECT_EQ(listed(e.node, {}), QString::fromUtf8(e.all));
        EXPECT_EQ(listed(e.node, condition), QString::fromUtf8(e.withCondition));
    }
}

} // namespace

} // namespace qz
