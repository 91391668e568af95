/*
 * Exercises applyFieldChoice, which writes the chooser's choice for one position into
 * SYS_CLIENT_FIELD_TABLE, along with offeredRow, positionRow and readClientFieldRows. The fixture
 * seeds seven rows in a fresh test database. choice() builds a FieldChoiceInput the way the
 * chooser hands it over, reading the position's current field through offeredRow. Each test
 * compares whole-table snapshots from configuration() with the outcome's message, focus or
 * caption, and checks that no transaction is left open.
 */
#include "records/ClientFieldSettings.h"

#include "records/ClientFieldChoices.h"
#include "data/QZQueryUnit.h"
#include "support/TestDatabase.h"
#include "ClientFieldRows.h"

#include <gtest/gtest.h>

namespace qz {

using test::rowsOf;
using test::TestDatabase;
using test::addClientFieldRow;

namespace {

const QString kDirect = QStringLiteral("直接输入");
const QString kChoice = QStringLiteral("选择输入");

// Index of the column's entry in the choice catalogue, the value FieldChoiceInput.entry carries.
int entryOf(const char* fieldName)
{
    return clientFieldChoiceIndex(QString::fromLatin1(fieldName));
}

class ClientFieldSettings : public ::testing::Test {
protected:
    // Positions 1, 3, 4, 5, 9, 21 and 22 are taken and 6 to 8 and 10 to 20 are free. TEXT_FIELD3
    // at 4 is the only seeded row with find type DT.
    void SetUp() override
    {
        add("CLIENT_ORDER_ID", "订单编号", "String", "T", 1);
        add("CLIENT_NAME", "收货人", "String", "T", 3);
        add("TEXT_FIELD3", "城市", "String", "DT", 4);
        add("CLIENT_PHONE", "电话", "String", "T", 5);
        add("FAST_ID", "快递单号", "String", "T", 9);
        add("CLIENT_ADD", "收货地址", "String", "T", 21);
        add("TEXT_NOTE", "备注", "String", "T", 22);
    }

    void add(const char* name, const char* caption, const char* type, const char* findType, int order)
    {
        addClientFieldRow(t.db(), {name, caption, type, findType, "", order});
    }

    // Ordered by FIELD_NAME, so two snapshots compare equal whenever the rows match, whatever
    // order they were written in.
    QList<QStringList> configuration()
    {
        return rowsOf(t.db(), QStringLiteral("SELECT FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_WIDTH, "
                                             "FIELD_DISPLAY_WIDTH, FIELD_FIND_TYPE, FIELD_ORDER_TYPE, FIELD_ORDER "
                                             "FROM SYS_CLIENT_FIELD_TABLE ORDER BY FIELD_NAME"));
    }

    // Returns the column's stored row, or an empty list once that row has been removed.
    QStringList stored(const QString& name)
    {
        for (const QStringList& r : configuration())
            if (r.first() == name)
                return r;
        return {};
    }

    // The choice as the chooser hands it over for a position showing its row.
    FieldChoiceInput choice(int position, const char* entryField, const char* caption, const QString& kind = {})
    {
        FieldChoiceInput input;
        input.position = position;
        // For a free position offeredRow gives an empty field name, so currentField is empty
        // there.
        input.currentField = offeredRow(t.db(), position).fieldName;
        input.caption = QString::fromUtf8(caption);
        // A null entryField stands for no field chosen and is passed as -1.
        input.entry = entryField ? entryOf(entryField) : -1;
        // An empty kind defaults to direct input, so a case that needs no kind must clear it
        // afterwards, as noKind does.
        input.inputKind = kind.isEmpty() ? kDirect : kind;
        return input;
    }

    TestDatabase t;
};

} // namespace

// Refusals leave every row as it was, the position's own row included even
// where the choice had already removed it.
TEST_F(ClientFieldSettings, RefusedChoicesChangeNothing)
{
    // Each refusal names its message and the chooser control that takes focus. The caption check
    // trims spaces, so " 收货人 " clashes with position 3. A field already placed elsewhere is
    // refused even when it would replace another row, as TEXT_FIELD3 at 5 shows. The three fixed
    // fields refuse an empty or blank caption, and the remarks field is refused anywhere but
    // position 26.
    struct Case {
        const char* what;
        FieldChoiceInput input;
        QString message;
        ChooserFocus focus;
    };
    FieldChoiceInput noKind = choice(6, "TEXT_FIELD1", "单位");
    noKind.inputKind.clear();
    const Case cases[] = {
        {"caption of position 3 for the same field at 5", choice(5, "CLIENT_PHONE", "收货人"),
         QStringLiteral("字段名称重复"), ChooserFocus::Caption},
        {"caption of position 3 for another field at 5", choice(5, "TEXT_FIELD1", " 收货人 "),
         QStringLiteral("字段名称重复"), ChooserFocus::Caption},
        {"text field 3 at 7 while it sits at 4", choice(7, "TEXT_FIELD3", "城市二"),
         QStringLiteral("该字段已被定义为：城市\n不能重复定义"), ChooserFocus::Field},
        {"text field 3 at 5 in place of the telephone", choice(5, "TEXT_FIELD3", "城市二"),
         QStringLiteral("该字段已被定义为：城市\n不能重复定义"), ChooserFocus::Field},
        {"the address at 9", choice(9, "CLIENT_ADD", "地址二"),
         QStringLiteral("该字段已被定义为：收货地址\n不能重复定义"), ChooserFocus::Field},
        {"clearing the order number", choice(1, "CLIENT_ORDER_ID", ""),
         QStringLiteral("该字段是关键字段,必须输入字段名称"), ChooserFocus::Caption},
        {"clearing the address", choice(21, "CLIENT_ADD", "  "),
         QStringLiteral("该字段是关键字段,必须输入字段名称"), ChooserFocus::Caption},
        {"clearing the remarks", choice(26, "TEXT_NOTE", ""),
         QStringLiteral("该字段是关键字段,必须输入字段名称"), ChooserFocus::Caption},
        {"no field chosen", choice(6, nullptr, "单位"), QStringLiteral("必须选择一个字段"), ChooserFocus::Field},
        {"no input kind", noKind, QStringLiteral("必须选择输入方式"), ChooserFocus::InputKind},
        {"the remarks at 8", choice(8, "TEXT_NOTE", "说明"), QStringLiteral("最后一个字段才能是\"备注字段\""),
         ChooserFocus::Field},
    };
    // Taken once: every refusal must leave exactly this table, so no case can affect the next.
    const QList<QStringList> before = configuration();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FieldChoiceOutcome outcome = applyFieldChoice(t.db(), c.input);
        EXPECT_FALSE(outcome.accepted);
        EXPECT_EQ(outcome.message, c.message);
        EXPECT_EQ(outcome.focus, c.focus);
        EXPECT_EQ(configuration(), before);
        // No refusal may leave a transaction open.
        EXPECT_FALSE(t.db().inTransaction());
    }
}

// A write the database refuses after the old row went: the old row is back.
TEST_F(ClientFieldSettings, AFailedWriteLeavesThePositionsOldField)
{
    // Aborts every insert into the table, so applyFieldChoice fails at its write and reports
    // 设置保存错误. The snapshot and offeredRow then show the telephone row still at position 5.
    t.db().execute(QStringLiteral("CREATE TRIGGER refuse_new_fields BEFORE INSERT ON SYS_CLIENT_FIELD_TABLE "
                                  "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    const QList<QStringList> before = configuration();
    const FieldChoiceOutcome outcome = applyFieldChoice(t.db(), choice(5, "TEXT_FIELD1", "单位"));
    EXPECT_FALSE(outcome.accepted);
    EXPECT_EQ(outcome.message, QStringLiteral("设置保存错误"));
    EXPECT_EQ(configuration(), before);
    EXPECT_EQ(offeredRow(t.db(), 5).fieldName, QStringLiteral("CLIENT_PHONE"));
    EXPECT_FALSE(t.db().inTransaction());
}

TEST_F(ClientFieldSettings, AcceptedChoicesWriteThePositionsRow)
{
    // Cases run in order on one database, so later cases see earlier writes. Position 3 gets the
    // caption O'Brien here, and the final check relies on that.
    struct Case {
        const char* what;
        FieldChoiceInput input;
        bool sortField;
        QString shown;
        QStringList row;       // the chosen field's row afterwards
        const char* gone;      // a field whose row is removed, or nullptr
    };
    // Widths come from the catalogue entry, not the input: TEXT_FIELD1 stores 50 and 20,
    // TEXT_FIELD9 160 and 20. Captions are stored trimmed. Choice input gives a text field DT, a
    // number field stays T and a date field takes D. sortField is stored as 是 or 否, and the
    // position as FIELD_ORDER, 26 for the remarks. CLIENT_HANDSET_PHONE at 5 deletes CLIENT_PHONE,
    // and an empty caption at 9 deletes FAST_ID and shows 未定义.
    const Case cases[] = {
        {"choice input on a text field", choice(6, "TEXT_FIELD1", "单位", kChoice), true, QStringLiteral("单位"),
         {"TEXT_FIELD1", "单位", "String", "50", "20", "DT", "是", "6"}, nullptr},
        {"direct input on a text field", choice(7, "TEXT_FIELD9", " 说明九 ", kDirect), false,
         QStringLiteral("说明九"), {"TEXT_FIELD9", "说明九", "String", "160", "20", "T", "否", "7"}, nullptr},
        {"choice input on a number field stays direct", choice(8, "NUMBER_FIELD1", "重量", kChoice), false,
         QStringLiteral("重量"), {"NUMBER_FIELD1", "重量", "Float", "0", "10", "T", "否", "8"}, nullptr},
        {"the courier is a choice", choice(10, "FAST_NAME", "快递公司", kChoice), false, QStringLiteral("快递公司"),
         {"FAST_NAME", "快递公司", "String", "20", "12", "DT", "否", "10"}, nullptr},
        {"a date field", choice(11, "DATE_FIELD2", "到货日", kChoice), false, QStringLiteral("到货日"),
         {"DATE_FIELD2", "到货日", "Date", "0", "10", "D", "否", "11"}, nullptr},
        {"another field in place of the telephone", choice(5, "CLIENT_HANDSET_PHONE", "手机"), false,
         QStringLiteral("手机"), {"CLIENT_HANDSET_PHONE", "手机", "String", "30", "13", "T", "否", "5"},
         "CLIENT_PHONE"},
        {"a new caption for the consignee", choice(3, "CLIENT_NAME", "O'Brien"), false, QStringLiteral("O'Brien"),
         {"CLIENT_NAME", "O'Brien", "String", "50", "13", "T", "否", "3"}, nullptr},
        {"the remarks keep the last line", choice(26, "TEXT_NOTE", "附言"), false, QStringLiteral("附言"),
         {"TEXT_NOTE", "附言", "String", "160", "80", "T", "否", "26"}, nullptr},
        {"clearing position 9", choice(9, "FAST_ID", ""), false, QStringLiteral("未定义"), {}, "FAST_ID"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FieldChoiceInput input = c.input;
        // Case keeps sortField apart from the input, so it is copied in here before applying.
        input.sortField = c.sortField;
        const FieldChoiceOutcome outcome = applyFieldChoice(t.db(), input);
        EXPECT_TRUE(outcome.accepted) << outcome.message.toStdString();
        EXPECT_EQ(outcome.caption, c.shown);
        if (!c.row.isEmpty())
            EXPECT_EQ(stored(c.row.first()), c.row);
        if (c.gone)
            EXPECT_TRUE(stored(QString::fromLatin1(c.gone)).isEmpty());
        EXPECT_FALSE(t.db().inTransaction());
    }
    // Position 9 has no row after the clearing case.
    EXPECT_FALSE(positionRow(t.db(), 9));
    // A caption with a quote is compared as typed.
    const FieldChoiceOutcome again = applyFieldChoice(t.db(), choice(12, "TEXT_FIELD2", "O'Brien"));
    // Refused because an earlier case left O'Brien at position 3.
    EXPECT_EQ(again.message, QStringLiteral("字段名称重复"));
}

// A taken position offers its stored row, and position 26 finds TEXT_NOTE by column while keeping
// its stored order 22. Once the fixed rows are gone, positions 1, 21 and 26 offer built-in
// defaults that carry the position as order. With the whole table empty, position 1 offers 订单编号
// instead of the 记录编号 it offers while other rows remain.
TEST_F(ClientFieldSettings, OffersThePositionsRowOrTheFixedFieldsDefaults)
{
    EXPECT_EQ(offeredRow(t.db(), 5).caption, QStringLiteral("电话"));
    EXPECT_EQ(offeredRow(t.db(), 26).fieldName, QStringLiteral("TEXT_NOTE"));
    EXPECT_EQ(offeredRow(t.db(), 26).order, 22);
    EXPECT_TRUE(offeredRow(t.db(), 6).fieldName.isEmpty());

    t.db().execute(QStringLiteral("DELETE FROM SYS_CLIENT_FIELD_TABLE WHERE FIELD_NAME IN "
                                  "('CLIENT_ORDER_ID', 'CLIENT_ADD', 'TEXT_NOTE')"));
    const ClientFieldRow order = offeredRow(t.db(), 1);
    EXPECT_EQ(order, (ClientFieldRow{"CLIENT_ORDER_ID", "记录编号", "String", 20, 13, "T", "", 1}));
    EXPECT_EQ(offeredRow(t.db(), 21), (ClientFieldRow{"CLIENT_ADD", "客户地址", "String", 160, 80, "T", "", 21}));
    EXPECT_EQ(offeredRow(t.db(), 26), (ClientFieldRow{"TEXT_NOTE", "备注", "String", 160, 80, "T", "", 26}));

    t.db().execute(QStringLiteral("DELETE FROM SYS_CLIENT_FIELD_TABLE"));
    EXPECT_EQ(offeredRow(t.db(), 1).caption, QStringLiteral("订单编号"));
}

TEST_F(ClientFieldSettings, ReadsTheConfigurationThroughTheCallersQuery)
{
    // The caller supplies the query; readClientFieldRows sets its SQL to clientFieldListSql and
    // returns all seven seeded rows.
    TQZQuery query(t.db(), QStringLiteral("QyFieldName"));
    const ClientFieldRows rows = readClientFieldRows(query);
    EXPECT_EQ(query.sql(), clientFieldListSql());
    ASSERT_EQ(rows.size(), 7);
    EXPECT_EQ(rows.first().fieldName, QStringLiteral("CLIENT_ORDER_ID"));
    // The third row is TEXT_FIELD3 at order 4, after orders 1 and 3, so the list follows
    // FIELD_ORDER; its widths stay 0 as seeded.
    EXPECT_EQ(rows[2], (ClientFieldRow{"TEXT_FIELD3", "城市", "String", 0, 0, "DT", "", 4}));
    EXPECT_EQ(rows.last().fieldName, QStringLiteral("TEXT_NOTE"));
}

} // namespace qz
