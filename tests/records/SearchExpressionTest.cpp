// The conditions a search builds from a column, a relation and a typed
// value, and the list of conditions the full search window keeps.

#include "records/SearchConditions.h"
#include "records/SearchExpression.h"
#include "SearchColumns.h"

#include <gtest/gtest.h>

namespace qz {

using test::column;

namespace {

// Columns spanning the data kinds C, N and D and the find kinds T, D, DT and B. kDateAsText pairs
// a text column with the date find kind. kStatus carries a pick list whose empty items are
// dropped, as the choices checked below show.
const TFieldsData kName = column("CLIENT_NAME", "收货人", "C", "T");
const TFieldsData kMoney = column("FAST_MONEY", "快递费", "N", "T");
const TFieldsData kOrderDate = column("CLIENT_ORDER_DATE", "订单日期", "D", "D");
const TFieldsData kDateAsText = column("TEXT_FIELD1", "发货日", "C", "D");
const TFieldsData kCourier = column("FAST_NAME", "快递公司", "C", "DT");
const TFieldsData kStatus = column("STATUS", "打单状态", "C", "B", "未打单;;已打单;");

// Looks relations up by their operator, such as "Like" or "<>", rather than by their display name.
TFindConnectTypeName relation(const char* op)
{
    for (const TFindConnectTypeName& r : defaultFindRelations())
        if (r.connectType == QLatin1String(op))
            return r;
    ADD_FAILURE() << "no relation " << op;
    return {};
}

const char* const kDateFormat = "错误的日期格式,正确的日期格式如2000年8月8日是:“2000-08-08”";

} // namespace

// Each row: what the person chose and typed, and the condition or the refusal.
TEST(SearchExpression, BuildsConditionsOrRefusesAsThePersonIsTold)
{
    // Text values are quoted with inner quotes doubled and kept as typed, blanks included, with
    // Like wrapping them in %. A value that is blank after trimming is refused. Number values lose
    // a leading ￥ and thousands commas, so ￥1,200.50 becomes 1200.50; any other non-numeric text
    // is refused. focus names the control a refusal sends the person back to.
    const struct {
        const TFieldsData* field;
        const char* op; // nullptr: no relation chosen
        const char* value;
        const char* expression;  // expected on success
        const char* refusal;     // expected on refusal
        SearchControl focus;
    } cases[] = {
        {&kName, "Like", "张", "CLIENT_NAME Like '%张%'", nullptr, {}},
        {&kName, "=", "O'Brien", "CLIENT_NAME = 'O''Brien'", nullptr, {}},
        {&kName, "Like", "5'11", "CLIENT_NAME Like '%5''11%'", nullptr, {}},
        {&kName, "<>", " 张三 ", "CLIENT_NAME <> ' 张三 '", nullptr, {}}, // as typed, blanks kept
        {&kMoney, ">=", "10", "FAST_MONEY >= 10", nullptr, {}},
        {&kMoney, "<=", "￥1,200.50", "FAST_MONEY <= 1200.50", nullptr, {}},
        {&kMoney, "=", "10'", nullptr, "查找值必须是数字", SearchControl::ValueBox},
        {&kMoney, "=", "10 OR 1=1", nullptr, "查找值必须是数字", SearchControl::ValueBox},
        {&kOrderDate, "=", "2026-08-08",
         "(10000 * EXTRACT(YEAR FROM CLIENT_ORDER_DATE) +100 * EXTRACT(Month FROM CLIENT_ORDER_DATE))"
         " + EXTRACT(DAY FROM CLIENT_ORDER_DATE) = 20260808",
         nullptr, {}},
        {&kOrderDate, ">=", "2000-08-08",
         "(10000 * EXTRACT(YEAR FROM CLIENT_ORDER_DATE) +100 * EXTRACT(Month FROM CLIENT_ORDER_DATE))"
         " + EXTRACT(DAY FROM CLIENT_ORDER_DATE) >= 20000808",
         nullptr, {}},
        {&kOrderDate, "=", "2000-8-8", nullptr, kDateFormat, SearchControl::ValueBox},
        {&kOrderDate, "=", "2000/08/08", nullptr, kDateFormat, SearchControl::ValueBox},
        {&kOrderDate, "=", "2000-02-30", nullptr, kDateFormat, SearchControl::ValueBox},
        {&kOrderDate, "=", "  ", nullptr, "必须有一个查找的日期", SearchControl::ValueBox},
        {&kDateAsText, "<=", "2026-08-08", "TEXT_FIELD1 <= '2026-08-08'", nullptr, {}},
        {&kCourier, "Like", "顺", "FAST_NAME Like '%顺%'", nullptr, {}},
        {&kStatus, "=", "已打单", "STATUS = '已打单'", nullptr, {}},
        {&kStatus, "=", "", nullptr, "必须有一个查找的值", SearchControl::ValueBox},
        {&kName, "Like", " ", nullptr, "必须有一个查找的值", SearchControl::ValueBox},
        {&kName, nullptr, "张", nullptr, "必须有一个查找关系", SearchControl::RelationBox},
        {nullptr, "=", "张", nullptr, "必须有一个查找字段", SearchControl::FieldBox},
    };
    // Dates must be written YYYY-MM-DD with two-digit month and day and name a real day, so
    // 2000-8-8, 2000/08/08 and 2000-02-30 are refused. An accepted date becomes year × 10000 +
    // month × 100 + day, so 2026-08-08 gives 20260808, compared with the same sum taken from the
    // column. A text column with the date find kind is compared as a quoted string. A missing
    // column sends focus to the field box, a missing relation to the relation box.
    for (const auto& c : cases) {
        // A case without a relation passes nullptr; the default relation built for it is never
        // handed over.
        const TFindConnectTypeName op = c.op ? relation(c.op) : TFindConnectTypeName{};
        const SearchExpressionResult built =
            buildSearchExpression(c.field, c.op ? &op : nullptr, QString::fromUtf8(c.value));
        SCOPED_TRACE(std::string(c.field ? c.field->fieldName.toStdString() : "-") + " " + (c.op ? c.op : "-")
                     + " [" + c.value + "]");
        if (c.expression) {
            EXPECT_TRUE(built.ok()) << built.refusal->message.toStdString();
            EXPECT_EQ(built.expression, QString::fromUtf8(c.expression));
        } else {
            ASSERT_FALSE(built.ok()) << built.expression.toStdString();
            // The whole refusal is compared, so both the message and the focused control must
            // match.
            EXPECT_EQ(*built.refusal, (SearchRefusal{QString::fromUtf8(c.refusal), c.focus}));
        }
    }
}

TEST(SearchExpression, PrefixedColumnsAreNamedWithTheirTable)
{
    TFieldsData field = kName;
    // The prefix is joined to the column with a dot, so A gives A.CLIENT_NAME.
    field.tablePrefix = QStringLiteral("A");
    const TFindConnectTypeName like = relation("Like");
    EXPECT_EQ(buildSearchExpression(&field, &like, QStringLiteral("张")).expression,
              QStringLiteral("A.CLIENT_NAME Like '%张%'"));
}

// "相似" is offered only where likeness means something; the value editor
// follows the find type.
TEST(SearchExpression, ColumnChoiceSetsUpEditorAndRelations)
{
    // The value editor follows the find kind: T gives a text box, D and DT a date editor, and B a
    // choice list filled from the pick list. Like is offered only for the T and DT text columns
    // among these cases. Leaving it out drops the first of the five default relations, which
    // all.mid(1) expects. Here only the N column takes digits only, and only the D find kind picks
    // a date.
    const struct {
        const TFieldsData* field;
        SearchValueEditor editor;
        bool offersLike, numbersOnly, picksDate;
        QStringList choices;
    } cases[] = {
        {&kName, SearchValueEditor::Text, true, false, false, {}},
        {&kMoney, SearchValueEditor::Text, false, true, false, {}},
        {&kCourier, SearchValueEditor::Date, true, false, false, {}},
        {&kOrderDate, SearchValueEditor::Date, false, false, true, {}},
        {&kStatus, SearchValueEditor::Choice, false, false, false, {QStringLiteral("未打单"), QStringLiteral("已打单")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field->fieldName.toStdString());
        const SearchValueSetup setup = searchValueSetup(*c.field);
        EXPECT_EQ(setup.editor, c.editor);
        EXPECT_EQ(setup.offersLike, c.offersLike);
        EXPECT_EQ(setup.numbersOnly, c.numbersOnly);
        EXPECT_EQ(setup.picksDate, c.picksDate);
        EXPECT_EQ(setup.choices, c.choices);
        QStringList names;
        for (const TFindConnectTypeName& r : offeredRelations(defaultFindRelations(), *c.field))
            names.append(r.connectName);
        const QStringList all{QStringLiteral("相似"), QStringLiteral("等于"), QStringLiteral("不等于"),
                              QStringLiteral("小于等于"), QStringLiteral("大于等于")};
        EXPECT_EQ(names, c.offersLike ? all : all.mid(1));
    }
}

TEST(SearchExpression, OffersOnlyColumnsWithLabelAndFindType)
{
    TFieldsData noLabel = kName;
    noLabel.caption.clear();
    TFieldsData noFindType = kMoney;
    noFindType.findKind.clear();
    // A column is offered only if it has both a caption and a find kind. The rest keep their given
    // order, so STATUS comes before CLIENT_ORDER_DATE.
    const TFieldsDataArray offered = searchableFields({noLabel, kStatus, noFindType, kOrderDate});
    ASSERT_EQ(offered.size(), 2);
    EXPECT_EQ(offered.at(0).fieldName, QStringLiteral("STATUS"));
    EXPECT_EQ(offered.at(1).fieldName, QStringLiteral("CLIENT_ORDER_DATE"));
}

// Two conditions, the second joined by "或者": removing the first leaves the
// second with its connective, which OK cuts off; the line keeps its word.
TEST(SearchConditions, OkCutsTheConnectiveLeftInFront)
{
    SearchConditions list;
    EXPECT_EQ(list.add(QStringLiteral("CLIENT_NAME Like '%张%'"), QStringLiteral("收货人"), QStringLiteral("相似"),
                       QStringLiteral("张"), SearchConnective::None),
              std::nullopt);
    // Once the list holds a condition, adding one with no connective is refused with focus on the
    // and button, and the list keeps its single entry.
    EXPECT_EQ(list.add(QStringLiteral("FAST_MONEY >= 10"), QStringLiteral("快递费"), QStringLiteral("大于等于"),
                       QStringLiteral("10"), SearchConnective::None),
              (SearchRefusal{QStringLiteral("必须有一个查找逻辑"), SearchControl::AndButton}));
    EXPECT_EQ(list.size(), 1);
    EXPECT_EQ(list.add(QStringLiteral("FAST_MONEY >= 10"), QStringLiteral("快递费"), QStringLiteral("大于等于"),
                       QStringLiteral("10"), SearchConnective::Or),
              std::nullopt);
    // The connective goes in front of the expression as " or " and in front of the line as " 或着 ".
    // conditionText joins the lines.
    EXPECT_EQ(list.expressions(),
              (QStringList{QStringLiteral("CLIENT_NAME Like '%张%'"), QStringLiteral(" or FAST_MONEY >= 10")}));
    EXPECT_EQ(list.lines(),
              (QStringList{QStringLiteral(" 收货人 相似 张"), QStringLiteral(" 或着 快递费 大于等于 10")}));
    EXPECT_EQ(list.conditionText(), QStringLiteral(" 收货人 相似 张 或着 快递费 大于等于 10"));

    list.removeAt(0);
    EXPECT_EQ(list.expressions(), QStringList{QStringLiteral(" or FAST_MONEY >= 10")});
    // finish cuts the leading connective from the first expression, while that condition's line
    // keeps " 或着 ".
    EXPECT_EQ(list.finish(), std::nullopt);
    EXPECT_EQ(list.expressions(), QStringList{QStringLiteral("FAST_MONEY >= 10")});
    EXPECT_EQ(list.lines(), QStringList{QStringLiteral(" 或着 快递费 大于等于 10")});

    // A condition added with And after finish gets " and " and " 并且 " in front.
    list.add(QStringLiteral("STATUS = '未打单'"), QStringLiteral("打单状态"), QStringLiteral("等于"),
             QStringLiteral("未打单"), SearchConnective::And);
    EXPECT_EQ(list.expressions().last(), QStringLiteral(" and STATUS = '未打单'"));
    EXPECT_EQ(list.lines().last(), QStringLiteral(" 并且 打单状态 等于 未打单"));
}

TEST(SearchConditions, OkWithoutConditionsIsRefused)
{
    SearchConditions list;
    // An empty list is refused with focus on the field box.
    EXPECT_EQ(list.finish(), (SearchRefusal{QStringLiteral("没有查找表达式"), SearchControl::FieldBox}));
}

// "全部数据" sets the flag, the next OK clears it; conditions stay until new
// columns come.
TEST(SearchSession, AllDataLastsUntilTheNextOk)
{
    SearchSession session;
    session.setFindFields({kName, kMoney});
    // New columns raise one fill request: the first take returns true, the next false until
    // columns are set again.
    EXPECT_TRUE(session.takeFillRequest());
    EXPECT_FALSE(session.takeFillRequest());
    session.conditions().add(QStringLiteral("CLIENT_NAME Like '%张%'"), QStringLiteral("收货人"),
                             QStringLiteral("相似"), QStringLiteral("张"), SearchConnective::None);

    // Choosing all data empties the condition list as well as setting the flag.
    session.chooseAllData(true);
    EXPECT_TRUE(session.isAllData());
    EXPECT_TRUE(session.conditions().isEmpty());

    EXPECT_TRUE(session.acceptConditions().has_value()); // nothing to search by: refused, flag kept
    EXPECT_TRUE(session.isAllData());
    session.conditions().add(QStringLiteral("FAST_MONEY >= 10"), QStringLiteral("快递费"),
                             QStringLiteral("大于等于"), QStringLiteral("10"), SearchConnective::None);
    // Accepting a non-empty list clears the flag and finishes the list, which here had no
    // connective to cut.
    EXPECT_EQ(session.acceptConditions(), std::nullopt);
    EXPECT_FALSE(session.isAllData());
    EXPECT_EQ(session.conditions().expressions(), QStringList{QStringLiteral("FAST_MONEY >= 10")});

    // New columns empty the conditions and raise a fresh fill request.
    session.setFindFields({kName});
    EXPECT_TRUE(session.conditions().isEmpty());
    EXPECT_TRUE(session.takeFillRequest());
}

TEST(SearchSession, OneConditionWindowKeepsItsExpression)
{
    SearchSession session;
    const TFindConnectTypeName equal = relation("=");
    // A refused build passes through acceptExpression as its refusal. After chooseAllData(false),
    // an accepted build is stored as the session's expression with the flag off.
    EXPECT_EQ(session.acceptExpression(buildSearchExpression(&kName, &equal, QString())),
              (SearchRefusal{QStringLiteral("必须有一个查找的值"), SearchControl::ValueBox}));
    session.chooseAllData(false);
    EXPECT_EQ(session.acceptExpression(buildSearchExpression(&kName, &equal, QStringLiteral("王五"))), std::nullopt);
    EXPECT_EQ(session.expression(), QStringLiteral("CLIENT_NAME = '王五'"));
    EXPECT_FALSE(session.isAllData());
}

} // namespace qz
