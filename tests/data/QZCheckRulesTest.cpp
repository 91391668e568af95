/*
 * Tests how the query validates a record before saving. checkStatement builds a check's query text
 * from its parts, field rules refuse empty required values and badly typed numbers and dates, and
 * check rules run against the database on save. A refused save shows one message through the
 * fixture's port, focuses the control tied to the failing field and throws SilentAbort. The query
 * stays in its editing state, so the record can be corrected and saved again. The fixtures share
 * the QueryFixture database, its now clock that feeds time-stamped numbers, and the port that
 * records messages and queued answers.
 */
#include "ClientRules.h"
#include "FakeControls.h"
#include "QZQueryTestSupport.h"

#include "common/AppErrors.h"
#include "data/QZCheckRules.h"

using namespace qz;
using namespace qz::test;

// Parts are joined with " and " in index order. C text is quoted with its quotes doubled, N text
// is written as a number so "12.50" becomes 12.5, and D dates become MM/DD/YYYY. A part with a
// fixed value uses that value instead of its field's, a part whose field gives no value is left
// out, and the extra condition is appended as given.
TEST(CheckStatement, JoinsThePartsByKindThenTheExtraCondition)
{
    TCheckData check;
    check.selectText = QStringLiteral("SELECT X FROM T WHERE ");
    check.parts[0] = {QStringLiteral("NAME"), QStringLiteral("C_NAME"), {}, QStringLiteral("C")};
    check.parts[1] = {QStringLiteral("MONEY"), QStringLiteral("C_MONEY"), {}, QStringLiteral("N")};
    check.parts[2] = {QStringLiteral("DAY"), QStringLiteral("C_DAY"), {}, QStringLiteral("D")};
    check.parts[3] = {QStringLiteral("NAME"), QStringLiteral("C_KIND"), QStringLiteral("固定"), QStringLiteral("C")};
    check.parts[4] = {QStringLiteral("MISSING"), QStringLiteral("C_MISSING"), {}, QStringLiteral("C")};
    check.extraCondition = QStringLiteral(" AND STATUS = '1'");
    // Returning nullopt marks a field that has no value at all, which the statement builder treats
    // differently from an empty text.
    const auto values = [](const QString& field) -> std::optional<QVariant> {
        if (field == QLatin1String("NAME"))
            return QStringLiteral("O'Neil");
        if (field == QLatin1String("MONEY"))
            return QStringLiteral("12.50");
        if (field == QLatin1String("DAY"))
            return QDate(2026, 3, 7);
        return std::nullopt;
    };
    // The last callback supplies the current year, used when a typed date has a two-digit year.
    EXPECT_EQ(checkStatement(check, values, [] { return 2026; }),
              QStringLiteral("SELECT X FROM T WHERE C_NAME ='O''Neil' and C_MONEY=12.5 and C_DAY ='03/07/2026' and "
                             "C_KIND ='固定' AND STATUS = '1'"));
    // With skipWhenEmpty set, an empty text for the checked field yields nullopt instead of a
    // statement comparing against an empty literal.
    check.skipWhenEmpty = true;
    EXPECT_EQ(checkStatement(check, [](const QString&) { return std::optional<QVariant>(QString()); },
                             [] { return 2026; }),
              std::nullopt);
}

// A D part that receives text tries several date spellings. Two-digit years resolve against the
// year 2026 given, '/', '-' and '.' separators are read, a trailing time is dropped and
// surrounding spaces are trimmed. Text that is no valid date, such as 30 February, falls back to a
// quoted text comparison.
TEST(CheckStatement, ReadsADateTypedAsTextOnceWithTheShortYearWindow)
{
    TCheckData check;
    check.selectText = QStringLiteral("SELECT X FROM T WHERE ");
    check.parts[0] = {QStringLiteral("DAY"), QStringLiteral("C_DAY"), {}, QStringLiteral("D")};
    struct Case {
        QVariant value;
        QString term;
    };
    const QList<Case> cases = {
        {QStringLiteral("24-3-5"), QStringLiteral("C_DAY ='03/05/2024'")},
        {QStringLiteral("2024/3/5"), QStringLiteral("C_DAY ='03/05/2024'")},
        {QStringLiteral(" 2024-03-05 12:30 "), QStringLiteral("C_DAY ='03/05/2024'")},
        {QStringLiteral("2024.3.5"), QStringLiteral("C_DAY ='03/05/2024'")},
        {QDate(2024, 3, 5), QStringLiteral("C_DAY ='03/05/2024'")},
        // Not a date: compared as the text it is, quotes doubled.
        {QStringLiteral("2024-02-30"), QStringLiteral("C_DAY ='2024-02-30'")},
        {QStringLiteral("O'3-5"), QStringLiteral("C_DAY ='O''3-5'")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        const auto value = [&c](const QString&) { return std::optional<QVariant>(c.value); };
        EXPECT_EQ(checkStatement(check, value, [] { return 2026; }), QStringLiteral("SELECT X FROM T WHERE ") + c.term);
    }
}

// Gives an open client query in edit mode four field rules: a required name, a number field tied
// to a focus control, and two fields of date kind. The last of them is a text column, so typed
// dates in it are checked and rewritten too.
class Validation : public QueryFixture {
protected:
    Validation()
    {
        query = clientQuery();
        fields.resize(4);
        fields[0] = {};
        fields[0].fieldName = QStringLiteral("CLIENT_NAME");
        fields[0].caption = QStringLiteral("收货人");
        fields[0].required = true;
        fields[1].fieldName = QStringLiteral("NUMBER_FIELD1");
        fields[1].caption = QStringLiteral("数字1");
        fields[1].dataKind = QStringLiteral("N");
        fields[1].focusControl = &numberBox;
        fields[2].fieldName = QStringLiteral("DATE_FIELD1");
        fields[2].caption = QStringLiteral("日期1");
        fields[2].dataKind = QStringLiteral("D");
        fields[3].fieldName = QStringLiteral("TEXT_FIELD1");
        fields[3].caption = QStringLiteral("文本1");
        fields[3].dataKind = QStringLiteral("D");
        query->SetFieldRules(fields);
        // Only the name and date boxes carry a field name. The number box is reached through its
        // rule's focusControl instead.
        query->setControls({&nameBox, &numberBox, &dateBox});
        addClient(QStringLiteral("R1"), QStringLiteral("甲"));
        query->OpenQuery();
        query->EditRecord();
    }

    TFieldsDataArray fields;
    FakeControl nameBox{QStringLiteral("name"), 0, QZControl::Kind::Input, QStringLiteral("CLIENT_NAME")};
    FakeControl numberBox{QStringLiteral("number"), 0};
    FakeControl dateBox{QStringLiteral("date"), 0, QZControl::Kind::Input, QStringLiteral("DATE_FIELD1")};
    std::unique_ptr<TQZQuery> query;
};

// Whitespace alone counts as empty for a required field, "12a" is not a number and month 13 is not
// a date. Each case must produce exactly one message and one more focus on its own control.
TEST_F(Validation, RefusesTheFirstBadFieldAndFocusesItsControl)
{
    struct Case {
        QString field;
        QVariant value;
        QString message;
        FakeControl* focused;
    };
    const QList<Case> cases = {
        {QStringLiteral("CLIENT_NAME"), QStringLiteral("  "), QStringLiteral("收货人必须有一个值"), &nameBox},
        {QStringLiteral("NUMBER_FIELD1"), QStringLiteral("12a"), QStringLiteral("数字1是错误的数据"), &numberBox},
        {QStringLiteral("DATE_FIELD1"), QStringLiteral("2024-13-45"), QStringLiteral("日期1是错误的数据"), &dateBox},
    };
    for (const Case& c : cases) {
        port.clear();
        const int focusBefore = c.focused->focusCount;
        // The old value is put back after the refused save, so the next case fails only on its own
        // field.
        const QVariant kept = query->fieldValue(c.field);
        query->setFieldValue(c.field, c.value);
        EXPECT_THROW(query->SaveRecord(), SilentAbort);
        EXPECT_EQ(port.texts(), QStringList{c.message});
        EXPECT_EQ(c.focused->focusCount, focusBefore + 1);
        // A refused save leaves the query editing, so the next case needs no new EditRecord.
        EXPECT_EQ(query->state(), TQZQuery::State::Edit);
        query->setFieldValue(c.field, kept);
    }
}

// The name is empty but its focus control holds text, so the required check passes. Both date-kind
// fields are saved as ISO dates and the number as 12.5.
TEST_F(Validation, DatesAreRewrittenAndARequiredFieldMayBeFilledInItsControl)
{
    FakeControl focusBox(QStringLiteral("focus"), 0);
    focusBox.setText(QStringLiteral("已填写"));
    fields[0].focusControl = &focusBox;
    query->SetFieldRules(fields); // the query keeps a copy: a change is handed over again
    query->setFieldValue(QStringLiteral("CLIENT_NAME"), QString());
    query->setFieldValue(QStringLiteral("DATE_FIELD1"), QStringLiteral("2024-3-5"));
    query->setFieldValue(QStringLiteral("TEXT_FIELD1"), QStringLiteral("2024/3/6"));
    query->setFieldValue(QStringLiteral("NUMBER_FIELD1"), QStringLiteral("12.5"));
    ASSERT_TRUE(query->SaveRecord());
    EXPECT_TRUE(port.messages().isEmpty());
    EXPECT_EQ(rows(QStringLiteral("SELECT DATE_FIELD1, TEXT_FIELD1, NUMBER_FIELD1 FROM QZ_CLIENT_TABLE")),
              (QList<QStringList>{{QStringLiteral("2024-03-05"), QStringLiteral("2024-03-06"), QStringLiteral("12.5")}}));
}

// Each accepted spelling must be saved as 2024-03-05 and is then cleared, so the next case starts
// from an empty column. Mixed separators, 30 February and a date written in words are refused with
// the field's error message.
TEST_F(Validation, DatesTypedAnyWayAreSavedAsTheOneDateOrRefused)
{
    struct Case {
        QString typed;
        bool accepted;
    };
    const QList<Case> cases = {
        {QStringLiteral("24-3-5"), true},
        {QStringLiteral("2024/3/5"), true},
        {QStringLiteral("2024-03-05 12:30"), true},
        {QStringLiteral("2024.3.5"), true},
        {QStringLiteral("2024-3/5"), false},
        {QStringLiteral("24-2-30"), false},
        {QStringLiteral("三月五日"), false},
    };
    // The number field holds a valid value throughout, so only the text field decides whether a
    // save is refused.
    query->setFieldValue(QStringLiteral("NUMBER_FIELD1"), QStringLiteral("1"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        port.clear();
        // An accepted save ends editing but a refused one does not, hence the check before editing
        // again.
        if (!query->isEditing())
            query->EditRecord();
        query->setFieldValue(QStringLiteral("TEXT_FIELD1"), c.typed);
        if (!c.accepted) {
            EXPECT_THROW(query->SaveRecord(), SilentAbort);
            EXPECT_EQ(port.texts(), QStringList{QStringLiteral("文本1是错误的数据")});
            continue;
        }
        ASSERT_TRUE(query->SaveRecord());
        EXPECT_EQ(rows(QStringLiteral("SELECT TEXT_FIELD1 FROM QZ_CLIENT_TABLE")),
                  QList<QStringList>{{QStringLiteral("2024-03-05")}});
        query->EditRecord();
        query->setFieldValue(QStringLiteral("TEXT_FIELD1"), QString());
        ASSERT_TRUE(query->SaveRecord());
    }
}

// Builds the client rules from the form values with the second flag off and the third on. That
// gives the record-number check at index 0 and the order-number check at index 1, whose field the
// order box is bound to.
class CheckRules : public QueryFixture {
protected:
    CheckRules()
        : rules(formValues(), false, true)
    {
        query = clientQuery();
        query->SetInsertRules(rules.inserts);
        query->SetCheckRules(rules.checks);
        query->setControls({&orderBox});
    }

    // A warning-only check: when a row with the same name already exists the user is asked, and a
    // "no" answer refuses the save.
    TCheckData nameWarning()
    {
        TCheckData check;
        check.parts[0] = {QStringLiteral("CLIENT_NAME"), QStringLiteral("CLIENT_NAME"), {}, QStringLiteral("C")};
        check.message = QStringLiteral("收货人已经存在");
        check.fieldName = QStringLiteral("CLIENT_NAME");
        check.selectText = QStringLiteral("SELECT CLIENT_NAME FROM QZ_CLIENT_TABLE WHERE ");
        check.mustBeAbsent = true;
        check.warningOnly = true;
        return check;
    }

    ClientRules rules;
    FakeControl orderBox{QStringLiteral("order"), 0, QZControl::Kind::Input, QStringLiteral("CLIENT_ORDER_ID")};
    std::unique_ptr<TQZQuery> query;
};

// An empty order number skips its check even though another record also has none. Saving R2 with
// its own O1 unchanged is not flagged as a duplicate of itself, and clearing it later passes as
// well, all without a message.
TEST_F(CheckRules, AnEmptyValueSkipsItsCheckAndAnUnchangedOneIsNotChecked)
{
    addClient(QStringLiteral("R1"), QStringLiteral("甲"), QString());
    addClient(QStringLiteral("R2"), QStringLiteral("乙"), QStringLiteral("O1"));
    query->OpenQuery();
    ASSERT_TRUE(query->AppendRecord()); // order number left empty, as another record's
    ASSERT_TRUE(query->SaveRecord());
    now = now.addSecs(1);
    query->moveTo(1);
    ASSERT_EQ(query->fieldText(QStringLiteral("CLIENT_RECORD_ID")), QStringLiteral("R2"));
    query->EditRecord();
    ASSERT_TRUE(query->SaveRecord()); // its own order number is not a duplicate
    query->EditRecord();
    query->setFieldValue(QStringLiteral("CLIENT_ORDER_ID"), QString());
    ASSERT_TRUE(query->SaveRecord());
    EXPECT_TRUE(port.messages().isEmpty());
}

// After a refusal the order box has been focused once. Changing the message in the local rule list
// has no effect until SetCheckRules hands the list over again, and the next refusal then shows the
// new text.
TEST_F(CheckRules, AFailedCheckFocusesItsFieldAndAChangedMessageCountsAtTheNextSave)
{
    addClient(QStringLiteral("R1"), QStringLiteral("甲"), QStringLiteral("O1"));
    query->OpenQuery();
    ASSERT_TRUE(query->AppendRecord());
    query->setFieldValue(QStringLiteral("CLIENT_ORDER_ID"), QStringLiteral("O1"));
    EXPECT_THROW(query->SaveRecord(), SilentAbort);
    EXPECT_EQ(orderBox.focusCount, 1);
    rules.checks[1].message = QStringLiteral("发件编号重复");
    query->SetCheckRules(rules.checks);
    EXPECT_THROW(query->SaveRecord(), SilentAbort);
    EXPECT_EQ(port.texts(), (QStringList{QStringLiteral("订单编号重复"), QStringLiteral("发件编号重复")}));
}

// Answers are queued as no, yes, yes. The first save is refused and stays inserting, and the retry
// asks again and saves. A second record with the same name builds the same statement and is not
// asked, while a different name asks again. Two fixture rows plus three saved records make five.
TEST_F(CheckRules, AWarningIsAskedOnceForTheSameValues)
{
    rules.checks.append(nameWarning());
    query->SetCheckRules(rules.checks);
    addClient(QStringLiteral("R1"), QStringLiteral("甲"));
    addClient(QStringLiteral("R2"), QStringLiteral("乙"));
    query->OpenQuery();
    const auto add = [this](const QString& name) {
        now = now.addSecs(1);
        EXPECT_TRUE(query->AppendRecord());
        query->setFieldValue(QStringLiteral("CLIENT_NAME"), name);
        return query->SaveRecord();
    };
    port.queueAnswers({false, true, true});
    EXPECT_THROW(add(QStringLiteral("甲")), SilentAbort); // answered no: not saved
    EXPECT_EQ(query->state(), TQZQuery::State::Insert);
    EXPECT_TRUE(query->SaveRecord()); // asked again, answered yes
    EXPECT_TRUE(add(QStringLiteral("甲"))); // same statement: not asked
    EXPECT_TRUE(add(QStringLiteral("乙"))); // other values: asked
    EXPECT_EQ(port.texts(), QStringList(3, QStringLiteral("收货人已经存在 ?")));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM QZ_CLIENT_TABLE")), QList<QStringList>{{QStringLiteral("5")}});
}

// This check has mustBeAbsent unset, so a matching row must exist. On success the selected columns
// are copied in order into the fields named in fillList, FAST_STANDARD_MONEY into FAST_MONEY and
// NOTE into TEXT_NOTE.
TEST_F(CheckRules, AnExistenceCheckCopiesTheFoundRowIntoItsFillList)
{
    t.db().execute(QStringLiteral("INSERT INTO QZ_FAST_NAME_TABLE (FAST_ID, FAST_NAME, FAST_STANDARD_MONEY, NOTE) "
                                  "VALUES ('F1', '顺风', 12.5, '备注')"));
    TCheckData courier;
    courier.parts[0] = {QStringLiteral("FAST_NAME"), QStringLiteral("FAST_NAME"), {}, QStringLiteral("C")};
    courier.message = QStringLiteral("快递公司不存在");
    courier.fieldName = QStringLiteral("FAST_NAME");
    courier.selectText = QStringLiteral("SELECT FAST_STANDARD_MONEY, NOTE FROM QZ_FAST_NAME_TABLE WHERE ");
    courier.fillList = QStringLiteral("FAST_MONEY,TEXT_NOTE");
    rules.checks.append(courier);
    query->SetCheckRules(rules.checks);
    query->OpenQuery();
    ASSERT_TRUE(query->AppendRecord());
    query->setFieldValue(QStringLiteral("FAST_NAME"), QStringLiteral("中通"));
    EXPECT_THROW(query->SaveRecord(), SilentAbort);
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("快递公司不存在")});
    query->setFieldValue(QStringLiteral("FAST_NAME"), QStringLiteral("顺风"));
    ASSERT_TRUE(query->SaveRecord());
    EXPECT_EQ(rows(QStringLiteral("SELECT FAST_NAME, FAST_MONEY, TEXT_NOTE FROM QZ_CLIENT_TABLE")),
              (QList<QStringList>{{QStringLiteral("顺风"), QStringLiteral("12.5"), QStringLiteral("备注")}}));
}

// A check statement that the database cannot run refuses the save with the general database error
// message instead of letting the record through.
TEST_F(CheckRules, AStatementThatCannotRunRefusesTheSave)
{
    rules.checks[0].selectText = QStringLiteral("SELECT NO_SUCH_COLUMN FROM QZ_CLIENT_TABLE WHERE ");
    query->SetCheckRules(rules.checks);
    query->OpenQuery();
    ASSERT_TRUE(query->AppendRecord());
    EXPECT_THROW(query->SaveRecord(), SilentAbort);
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("数据库操作过程发生错误")});
}
