// Built conditions run against a record table with Chinese records: what
// the person meant is what the statement finds.

#include "records/SearchConditions.h"
#include "records/SearchExpression.h"
#include "records/SearchRun.h"
#include "data/QZQueryUnit.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace qz {

namespace {

// Takes Latin-1 names and copies the column name into the caption; no pick list is set.
TFieldsData column(const char* name, const char* dataKind, const char* findKind)
{
    TFieldsData field;
    field.fieldName = QString::fromLatin1(name);
    field.caption = field.fieldName;
    field.dataKind = QString::fromLatin1(dataKind);
    field.findKind = QString::fromLatin1(findKind);
    return field;
}

// Looks the relation up by its Chinese display name among the default relations. A missing name
// fails the test but returns an empty relation, so the case still runs.
TFindConnectTypeName relation(const char* name)
{
    for (const TFindConnectTypeName& r : defaultFindRelations())
        if (r.connectName == QString::fromUtf8(name))
            return r;
    ADD_FAILURE() << "no relation " << name;
    return {};
}

class SearchDatabase : public testing::Test {
protected:
    void SetUp() override
    {
        // Quotes inside the names are doubled as SQL string literals require, so the table holds
        // O'Brien and 5'11. Record 5 has a NULL fee, three records share 2026-08-08, and three use
        // 顺风快递.
        const char* rows[] = {
            "('000000000001', '张三', 10, '2026-08-08', '顺风快递')",
            "('000000000002', '小张', 25.5, '2026-08-09', '圆通快递')",
            "('000000000003', '李四', 9.99, '2026-08-08', '顺风快递')",
            "('000000000004', 'O''Brien', 12, '2025-01-01', '申通快递')",
            "('000000000005', '王五', NULL, '2026-08-07', '申通快递')",
            "('000000000006', '5''11', 100, '2026-08-08', '顺风快递')",
        };
        for (const char* row : rows)
            m_db.db().execute(QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_NAME, FAST_MONEY, "
                                             "CLIENT_ORDER_DATE, FAST_NAME) VALUES ")
                              + QString::fromUtf8(row));
    }

    // The names of the records the condition finds, in key order.
    QStringList found(const QString& condition)
    {
        QStringList names;
        for (const QStringList& row : test::rowsOf(
                 m_db.db(), QStringLiteral("SELECT CLIENT_NAME FROM QZ_CLIENT_TABLE WHERE ") + condition))
            names.append(row.at(0));
        return names;
    }

    QString built(const TFieldsData& field, const char* relationName, const char* value)
    {
        const TFindConnectTypeName r = relation(relationName);
        const SearchExpressionResult result = buildSearchExpression(&field, &r, QString::fromUtf8(value));
        // A refused build fails the test here and names the value; the expression is returned
        // either way.
        EXPECT_TRUE(result.ok()) << value;
        return result.expression;
    }

    test::TestDatabase m_db;
};

} // namespace

TEST_F(SearchDatabase, FindsWhatEachConditionMeans)
{
    const TFieldsData name = column("CLIENT_NAME", "C", "T");
    const TFieldsData money = column("FAST_MONEY", "N", "T");
    const TFieldsData date = column("CLIENT_ORDER_DATE", "D", "D");
    const TFieldsData courier = column("FAST_NAME", "C", "DT");
    // O'Brien and 5'11 are found exactly by 等于 and 相似, so the doubled quote reaches the statement.
    // ￥9.99 is read as 9.99. 王五's NULL fee meets neither fee bound, while 不等于 on the name still
    // finds 王五. A date compared by day finds only the records of that day.
    const struct {
        const TFieldsData* field;
        const char* relation;
        const char* value;
        QStringList names;
    } cases[] = {
        {&name, "相似", "张", {QStringLiteral("张三"), QStringLiteral("小张")}},
        {&money, "大于等于", "10", {QStringLiteral("张三"), QStringLiteral("小张"), QStringLiteral("O'Brien"), QStringLiteral("5'11")}},
        {&money, "小于等于", "￥9.99", {QStringLiteral("李四")}},
        {&date, "等于", "2026-08-08", {QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("5'11")}},
        {&date, "大于等于", "2026-08-09", {QStringLiteral("小张")}},
        {&date, "小于等于", "2025-12-31", {QStringLiteral("O'Brien")}},
        {&name, "等于", "O'Brien", {QStringLiteral("O'Brien")}},
        {&name, "相似", "5'11", {QStringLiteral("5'11")}},
        {&name, "不等于", "张三", {QStringLiteral("小张"), QStringLiteral("李四"), QStringLiteral("O'Brien"), QStringLiteral("王五"), QStringLiteral("5'11")}},
        {&courier, "相似", "申通", {QStringLiteral("O'Brien"), QStringLiteral("王五")}},
    };
    for (const auto& c : cases) {
        const QString condition = built(*c.field, c.relation, c.value);
        EXPECT_EQ(found(condition), c.names) << condition.toStdString();
    }
}

// The full window's list, as the main window puts it into its statement.
TEST_F(SearchDatabase, JoinedConditionsFindTheirUnion)
{
    // Worked through: 张 finds 张三 and 小张, while fee ≥ 100 with 顺风快递 finds only 5'11, whose fee is
    // 100. 李四, also on 顺风快递 but at 9.99, is left out.
    SearchConditions list;
    list.add(built(column("CLIENT_NAME", "C", "T"), "相似", "张"), QStringLiteral("收货人"),
             QStringLiteral("相似"), QStringLiteral("张"), SearchConnective::None);
    list.add(built(column("FAST_MONEY", "N", "T"), "大于等于", "100"), QStringLiteral("快递费"),
             QStringLiteral("大于等于"), QStringLiteral("100"), SearchConnective::Or);
    list.add(built(column("FAST_NAME", "C", "DT"), "等于", "顺风快递"), QStringLiteral("快递公司"),
             QStringLiteral("等于"), QStringLiteral("顺风快递"), SearchConnective::And);
    // No refusal here: the first condition has no connective and each later one has one.
    ASSERT_EQ(list.finish(), std::nullopt);
    // "and" binds before "or": 张 or (fee >= 100 and 顺风).
    EXPECT_EQ(found(QLatin1Char('(') + list.expressions().join(QString()) + QLatin1Char(')')),
              (QStringList{QStringLiteral("张三"), QStringLiteral("小张"), QStringLiteral("5'11")}));
}

// The list query takes the search statement in place of its own and counts
// what it finds; the text the person reads follows the count.
TEST_F(SearchDatabase, SearchRunReplacesTheListAndCountsIt)
{
    TQZQuery query(m_db.db(), QStringLiteral("Query"));
    query.setSql(QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE"));
    query.OpenQuery();
    // Six records before the search; runSearchStatement then puts its own statement in place of
    // this one.
    ASSERT_EQ(query.recordCount(), 6);

    const QString day = built(column("CLIENT_ORDER_DATE", "D", "D"), "等于", "2026-08-08");
    const QString sql = QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE WHERE (") + day + QLatin1Char(')');
    // Returns the number of records found, 3 for 2026-08-08, and keeps the new statement as the
    // query's SQL.
    EXPECT_EQ(runSearchStatement(query, sql), 3);
    EXPECT_EQ(query.sql(), sql);
    QStringList names;
    for (bool row = query.first(); row; row = query.next())
        names.append(query.fieldText(QStringLiteral("CLIENT_NAME")));
    EXPECT_EQ(names, (QStringList{QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("5'11")}));
    EXPECT_EQ(searchResultText(3), QStringLiteral("共找到 3 个符合条件的纪录"));

    const QString none = built(column("CLIENT_NAME", "C", "T"), "相似", "赵");
    // A search that finds nothing returns 0 and leaves the query open. The result text switches to
    // the no-record wording rather than a count of 0.
    EXPECT_EQ(runSearchStatement(query, QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE WHERE (") + none + QLatin1Char(')')), 0);
    EXPECT_TRUE(query.isOpen());
    EXPECT_EQ(searchResultText(0), QStringLiteral("没有找到符合条件的纪录"));
}

} // namespace qz
