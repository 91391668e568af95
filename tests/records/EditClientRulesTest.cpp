// What the record editor decides without a screen: pick-list tables, the
// required order number, the print refusals and the order-number check it
// borrows from the record list.

#include "common/AppErrors.h"
#include "data/NumberingRules.h"
#include "data/QZQueryTestSupport.h"
#include "data/FakeControls.h"
#include "records/EditClientRules.h"

#include <gtest/gtest.h>

namespace qz {

// Column names are matched regardless of case, as "text_field9" shows. Among the numbered text
// fields the cases expect a table for 1 and 9 but none for 0 or 10. Columns outside the pick-list
// set, including the empty name, map to an empty string.
TEST(EditClientRules, PickListTablesBelongToTheChosenColumnsOnly)
{
    const std::pair<const char*, const char*> cases[] = {
        {"TEXT_FIELD1", "QZ_CLIENT_TEXT_FIELD1_TABLE"}, {"text_field9", "QZ_CLIENT_TEXT_FIELD9_TABLE"},
        {"CLIENT_EMPLOYEE_NAME", "QZ_CLIENT_EMPLOYEE_NAME_TABLE"}, {"TEXT_FIELD10", ""}, {"TEXT_FIELD0", ""},
        {"FAST_NAME", ""}, {"DATE_FIELD1", ""}, {"", ""}};
    for (const auto& [column, table] : cases)
        EXPECT_EQ(clientPickListTable(QString::fromLatin1(column)), QString::fromLatin1(table)) << column;
}

TEST(EditClientRules, AnOrderNumberBlankAfterTrimmingIsMissing)
{
    // The message is "必须输入" followed by the label passed in. An empty result means the number is
    // accepted, and blanks around real text, as in " A1 ", do not count against it.
    EXPECT_EQ(missingOrderNumberMessage(QString(), QStringLiteral("单号")), QStringLiteral("必须输入单号"));
    EXPECT_EQ(missingOrderNumberMessage(QStringLiteral(" \t "), QStringLiteral("单号")), QStringLiteral("必须输入单号"));
    EXPECT_EQ(missingOrderNumberMessage(QStringLiteral(" A1 "), QStringLiteral("单号")), QString());
}

TEST(EditClientRules, PrintingNeedsTheCourierBrowseRightThenARecord)
{
    // Only browse is set here. none keeps the defaults, which the expectations below take to lack
    // the browse right.
    TUserRights browse;
    browse.browse = true;
    const TUserRights none;
    // The browse right is checked first: without it, both values of the flag give the rights
    // refusal. With the right, true brings the no-record refusal and false leaves an empty string,
    // meaning printing may go ahead.
    EXPECT_EQ(recordPrintRefusal(none, true), QStringLiteral("您没有浏览快递名称资料的权限"));
    EXPECT_EQ(recordPrintRefusal(none, false), QStringLiteral("您没有浏览快递名称资料的权限"));
    EXPECT_EQ(recordPrintRefusal(browse, true), QStringLiteral("没有快件记录,不能打印快递单"));
    EXPECT_EQ(recordPrintRefusal(browse, false), QString());
}

class OrderNumberCheck : public test::QueryFixture {
protected:
    std::unique_ptr<TQZQuery> records()
    {
        auto query = clientQuery(QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE"));
        // Passing true switches on the duplicate check for CLIENT_ORDER_ID under the given
        // caption, so saving through this query can refuse a repeated order number; the last test
        // passes false.
        query->SetCheckRules(clientCheckRules(true, QStringLiteral("订单编号")));
        query->OpenQuery();
        return query;
    }
};

TEST_F(OrderNumberCheck, TheEditorsBoxAndMessageHoldWhileItIsOpenAndTheOldBoxComesBack)
{
    addClient(QStringLiteral("000001"), QStringLiteral("王五"), QStringLiteral("A-0001"));
    auto query = records();
    test::FakeControl listBox(QStringLiteral("Grid"), 0);
    // listBox stands in for the record list's own focus control on the order-number rule; the hold
    // swaps in the editor's box and must put this one back when it is destroyed.
    query->checkRuleFor(QStringLiteral("CLIENT_ORDER_ID"))->focusControl = &listBox;
    {
        test::FakeControl editorBox(QStringLiteral("QZDBEdit_CLIENT_ORDER_ID"), 0);
        OrderNumberCheckHold hold(*query, &editorBox, QStringLiteral("单号"));
        ASSERT_TRUE(hold.active());
        query->AppendRecord();
        query->setFieldValue(QStringLiteral("CLIENT_RECORD_ID"), QStringLiteral("000002"));
        query->setFieldValue(QStringLiteral("CLIENT_ORDER_ID"), QStringLiteral("A-0001"));
        // Repeating A-0001 from record 000001 makes SaveRecord throw SilentAbort. The text reaches
        // port with the hold's label "单号" rather than the rule's caption "订单编号", and the editor's
        // box is focused once.
        EXPECT_THROW(query->SaveRecord(), SilentAbort);
        EXPECT_EQ(port.texts(), QStringList{QStringLiteral("单号重复")});
        EXPECT_EQ(editorBox.focusCount, 1);
        // Cancelling drops the refused append before the hold goes out of scope, so the next
        // append starts from the saved table alone.
        query->CancelRecord();
    }
    // The editor is gone: the list's own box is focused again, the message stays.
    port.clear();
    query->AppendRecord();
    query->setFieldValue(QStringLiteral("CLIENT_RECORD_ID"), QStringLiteral("000003"));
    query->setFieldValue(QStringLiteral("CLIENT_ORDER_ID"), QStringLiteral("A-0001"));
    EXPECT_THROW(query->SaveRecord(), SilentAbort);
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("单号重复")});
    EXPECT_EQ(listBox.focusCount, 1);
    query->CancelRecord();
}

// Lending the box must not forget what the record held when editing began:
// its own unchanged order number is no duplicate.
TEST_F(OrderNumberCheck, ARecordAlreadyBeingEditedKeepsItsOwnOrderNumber)
{
    addClient(QStringLiteral("000001"), QStringLiteral("王五"), QStringLiteral("A-0001"));
    auto query = records();
    // EditRecord comes before the hold is made, so the hold takes over a check whose edit has
    // already begun. Saving a changed name with the unchanged A-0001 must pass and reach the
    // table.
    query->EditRecord();
    test::FakeControl editorBox(QStringLiteral("QZDBEdit_CLIENT_ORDER_ID"), 0);
    OrderNumberCheckHold hold(*query, &editorBox, QStringLiteral("单号"));
    query->setFieldValue(QStringLiteral("CLIENT_NAME"), QStringLiteral("王五一"));
    EXPECT_NO_THROW(query->SaveRecord());
    EXPECT_TRUE(port.texts().isEmpty()) << port.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT CLIENT_NAME FROM QZ_CLIENT_TABLE")), (QList<QStringList>{{"王五一"}}));
}

TEST_F(OrderNumberCheck, WithoutTheCheckNothingIsBorrowed)
{
    auto query = clientQuery(QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE"));
    query->SetCheckRules(clientCheckRules(false, QStringLiteral("订单编号")));
    test::FakeControl editorBox(QStringLiteral("QZDBEdit_CLIENT_ORDER_ID"), 0);
    OrderNumberCheckHold hold(*query, &editorBox, QStringLiteral("单号"));
    // With the check off, active() is false and the rule list still holds a single rule after the
    // hold is made.
    EXPECT_FALSE(hold.active());
    EXPECT_EQ(query->checkRules().size(), 1);
}

} // namespace qz
