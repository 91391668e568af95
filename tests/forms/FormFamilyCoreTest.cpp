// What the form families decide without a screen: which key presses which
// button, the rights a family keeps and hands on, the input method a control
// gets, the pick-list statements, and the editing cycle over a real query.

#include "common/MessagePort.h"
#include "common/RecordingMessagePort.h"
#include "common/RunWideValues.h"
#include "common/AppErrors.h"
#include "common/Clock.h"
#include "forms/FormCycle.h"
#include "forms/FormInputMethod.h"
#include "forms/FormQueryValues.h"
#include "forms/FormRights.h"
#include "forms/SelectEditStatements.h"
#include "data/QZQueryUnit.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace qz {

namespace {

using F = FormFamily;
using B = FormButton;

} // namespace

// Each row gives a family, a key, whether a record is being edited, and the button that
// buttonForKey must return. An empty optional means the key presses nothing in that family. For
// example, SelectEdit's F3 gives Ok while browsing but nothing while editing, and its F9 gives
// Cancel while editing.
TEST(FormKeys, EachFamilyMapsItsKeysToItsButtons)
{
    // A named empty optional stands for "no button" in the table rows below.
    const std::optional<B> none;
    const struct {
        F family;
        int key;
        bool editing;
        std::optional<B> button;
    } cases[] = {
        {F::BasePopEditShow, Qt::Key_F3, false, B::Ok},   {F::BasePopEditShow, Qt::Key_F5, false, B::Add},
        {F::BasePopEditShow, Qt::Key_F10, false, none},   {F::BasePopEditShow, Qt::Key_F11, false, B::Print},
        {F::BasePopEditShow, Qt::Key_F12, false, B::Close}, {F::BasePopEditShow, Qt::Key_F4, false, none},
        {F::AppPop, Qt::Key_F3, false, B::Ok},            {F::AppPop, Qt::Key_F10, false, B::Find},
        {F::AppForm, Qt::Key_F3, false, none},            {F::AppForm, Qt::Key_F8, false, B::Save},
        {F::DForm, Qt::Key_F10, false, B::Find},          {F::DForm, Qt::Key_F11, false, B::Print},
        {F::AppPopShow, Qt::Key_F3, false, B::Ok},        {F::AppPopShow, Qt::Key_F5, false, none},
        {F::AppPopShow, Qt::Key_F12, false, B::Close},    {F::SelectEdit, Qt::Key_F3, false, B::Ok},
        {F::SelectEdit, Qt::Key_F3, true, none},          {F::SelectEdit, Qt::Key_F9, true, B::Cancel},
        {F::SelectEdit, Qt::Key_F10, false, none},        {F::SelectEdit, Qt::Key_F11, false, none},
        {F::BaseForm, Qt::Key_F12, false, none},
    };
    // The family, as an int, and the key are streamed so that a failing row can be told apart from
    // the others in this one loop.
    for (const auto& c : cases)
        EXPECT_EQ(buttonForKey(c.family, c.key, c.editing), c.button) << int(c.family) << " key " << c.key;
}

// Captions differ in wording and in bracketing. The pop editor and the pick list share one Add
// caption, and the modal list uses a different word. AppForm and DForm write the key without
// brackets, while AppPopShow keeps them.
TEST(FormKeys, CaptionsDifferByFamily)
{
    EXPECT_EQ(buttonCaption(F::BasePopEditShow, B::Add), QStringLiteral("增加[F5]"));
    EXPECT_EQ(buttonCaption(F::SelectEdit, B::Add), QStringLiteral("增加[F5]"));
    EXPECT_EQ(buttonCaption(F::AppPop, B::Add), QStringLiteral("新增[F5]"));
    EXPECT_EQ(buttonCaption(F::AppPop, B::Find), QStringLiteral("查找[F10]"));
    EXPECT_EQ(buttonCaption(F::AppPop, B::Ok), QStringLiteral("确定[F3]"));
    EXPECT_EQ(buttonCaption(F::AppForm, B::Add), QStringLiteral("增加F5"));
    EXPECT_EQ(buttonCaption(F::DForm, B::Close), QStringLiteral("关闭F12"));
    EXPECT_EQ(buttonCaption(F::AppPopShow, B::Close), QStringLiteral("关闭[F12]"));
}

// Each row passes rightsOnShow a family, a rights record and whether a lookup took place. It then
// checks the add flag the plan keeps and the add, edit, delete and print switches it hands to the
// data source.
TEST(FormRights, EachFamilyKeepsAndHandsOnItsRights)
{
    // found marks that a rights row was read. Add stays false and print is set.
    TUserRights printOnly; // a rights row with add "否" and print "是"
    printOnly.print = printOnly.found = true;
    // A modal list without names is handed add already granted, and the plan keeps it and switches
    // editing on.
    TUserRights popDefault;
    popDefault.add = true;

    const struct {
        const char* what;
        F family;
        TUserRights rights;
        bool lookedUp;
        // Across the rows, only the two families without names and without a lookup keep add true.
        bool add;      // the add flag kept
        // One column covers add, edit and delete because every row expects the three switches to
        // agree.
        bool buttons;  // add, edit and delete as the data source holds them
        bool print;
    } cases[] = {
        {"pop editor, no rights set", F::BasePopEditShow, {}, false, false, false, false},
        {"pop editor, print row", F::BasePopEditShow, printOnly, true, false, false, true},
        {"modal list without names", F::AppPop, popDefault, false, true, true, false},
        {"modal list, print row", F::AppPop, printOnly, true, false, false, true},
        {"tool-bar editor without names", F::DForm, {}, false, true, true, false},
        {"tool-bar editor, print row", F::DForm, printOnly, true, false, false, true},
        {"pick list", F::SelectEdit, {}, false, false, true, true},
    };
    // For the "pick list" row, with empty rights and no lookup, add stays false yet all three
    // editing switches and print come out true. So the pick list's buttons do not follow the kept
    // add flag.
    for (const auto& c : cases) {
        const FormRightsPlan plan = rightsOnShow(c.family, c.rights, c.lookedUp);
        EXPECT_EQ(plan.rights.add, c.add) << c.what;
        EXPECT_EQ(plan.rightAdd, c.buttons) << c.what;
        EXPECT_EQ(plan.rightEdit, c.buttons) << c.what;
        EXPECT_EQ(plan.rightDelete, c.buttons) << c.what;
        EXPECT_EQ(plan.rightPrint, c.print) << c.what;
    }
    // The tool-bar editor without names switches on editing but leaves confirming alone.
    const FormRightsPlan unnamed = rightsOnShow(F::DForm, {}, false);
    // addEditDelete and check are optionals, and an empty one leaves that setting untouched. A
    // DForm without names sets editing on but leaves check empty, whereas a looked-up row with
    // verify set yields check true.
    EXPECT_EQ(unnamed.addEditDelete, std::optional(true));
    EXPECT_FALSE(unnamed.check.has_value());
    TUserRights verifier;
    verifier.verify = true;
    EXPECT_EQ(rightsOnShow(F::DForm, verifier, true).check, std::optional(true));
    // A lookup is wanted only when a program name comes with the group name. A group name with an
    // empty program name gives false.
    EXPECT_FALSE(rightsLookupWanted(QStringLiteral("快递单据管理"), QString()));
    EXPECT_TRUE(rightsLookupWanted(QStringLiteral("快递单据管理"), QStringLiteral("发件记录录入编辑")));
}

// inputMethodFor answers in three ways. It returns an empty optional when it leaves the control
// alone, an empty QString to switch the input method off, or the given name to switch it on.
TEST(FormInputMethod, TextBoxesListsAndGridsGetTheirNames)
{
    const QString ime = QStringLiteral("pinyin");
    // Typed string boxes and lists get the name. Float and date boxes and grids get it switched
    // off. Tag 100 and targets of type Other are left alone.
    const struct {
        ImeTarget target;
        int tag;
        TEditTypes type;
        std::optional<QString> given;
    } cases[] = {
        {ImeTarget::TypedBox, 0, TEditTypes::etString, ime},
        {ImeTarget::TypedBox, 0, TEditTypes::etFloat, QString()},
        {ImeTarget::TypedBox, 0, TEditTypes::etDate, QString()},
        {ImeTarget::TypedBox, 100, TEditTypes::etString, std::nullopt},
        {ImeTarget::Grid, 0, TEditTypes::etString, QString()},
        {ImeTarget::Grid, 100, TEditTypes::etString, std::nullopt},
        {ImeTarget::ListOrLookup, 0, TEditTypes::etString, ime},
        {ImeTarget::Other, 0, TEditTypes::etString, std::nullopt},
    };
    // The target is streamed as an int with the tag, so a failing row shows which control kind and
    // tag it was.
    for (const auto& c : cases)
        EXPECT_EQ(inputMethodFor(c.target, c.tag, c.type, ime), c.given) << int(c.target) << " tag " << c.tag;
}

// userName and workDate are copied from the run-wide values. dayDate is the date argument in
// yyyyMMdd form, so 2024-03-06 gives 20240306 rather than the work date's 05.
TEST(FormQueryValues, YearMonthCodeAndDayFromTheRun)
{
    RunWideValues v;
    v.WorkDate = QStringLiteral("2024-03-05");
    v.CurrentUserName = QStringLiteral("张三");
    const QueryFormValues withDay = formQueryValues(v, QDate(2024, 3, 6), true);
    EXPECT_EQ(withDay.yearMonth, QStringLiteral("202403"));
    EXPECT_EQ(withDay.dayDate, QStringLiteral("20240306"));
    EXPECT_EQ(withDay.userName, QStringLiteral("张三"));
    EXPECT_EQ(withDay.workDate, QStringLiteral("2024-03-05"));
    // When the last argument is false, dayDate comes back empty while the other fields are still
    // filled.
    EXPECT_EQ(formQueryValues(v, QDate(2024, 3, 6), false).dayDate, QString());
}

// Given value column V and table T, the list query orders by V. The update and insert statements
// carry V plus the four audit columns. The update and delete statements find the row by :OLD_V,
// the value before editing, so a changed V still locates its old row.
TEST(SelectEditStatements, UpdateStatementsLineByLineAndAQuotedSearch)
{
    const SelectEditStatements s = selectEditStatements(QStringLiteral("V"), QStringLiteral("T"));
    EXPECT_EQ(s.listSql, QStringLiteral("SELECT *  FROM T ORDER BY V"));
    EXPECT_EQ(s.modifySql, QStringLiteral("UPDATE T\nSET\n  V = :V,\n  EDIT_NAME = :EDIT_NAME,\n  EDIT_DATE = :EDIT_DATE,\n"
                                          "  CREATE_NAME = :CREATE_NAME,\n  CREATE_DATE = :CREATE_DATE\nWHERE\n  V = :OLD_V"));
    EXPECT_EQ(s.insertSql, QStringLiteral("INSERT INTO T\n  (V, EDIT_NAME, EDIT_DATE, CREATE_NAME, CREATE_DATE)\nVALUES\n"
                                          "  (:V, :EDIT_NAME, :EDIT_DATE, :CREATE_NAME, :CREATE_DATE)"));
    EXPECT_EQ(s.deleteSql, QStringLiteral("DELETE FROM T\nWHERE\n  V = :OLD_V"));
    // The search text is trimmed, its single quote is doubled to keep the literal closed, and it
    // is wrapped in % for a contains match. So " O'Brien " becomes '%O''Brien%'.
    EXPECT_EQ(selectEditSearchSql(QStringLiteral("V"), QStringLiteral("T"), QStringLiteral(" O'Brien ")),
              QStringLiteral("SELECT * FROM T WHERE V LIKE '%O''Brien%' ORDER BY V"));
    // The characters % and _ in the search text are passed through as they are and stay LIKE
    // wildcards. So "5%_" becomes '%5%_%'.
    EXPECT_EQ(selectEditSearchSql(QStringLiteral("V"), QStringLiteral("T"), QStringLiteral("5%_")),
              QStringLiteral("SELECT * FROM T WHERE V LIKE '%5%_%' ORDER BY V"));
}

// The cycle over a real query on a small table of its own.
class FormCycleOverQuery : public testing::Test {
protected:
    // Run-wide values are reset so that a user name left by another test cannot carry over. The
    // table is built fresh on the fixture's own test database.
    void SetUp() override
    {
        resetRunWideValues();
        runWide().CurrentUserName = QStringLiteral("张三");
        t.db().execute(QStringLiteral("CREATE TABLE T_ITEM (ITEM_ID VARCHAR(10) PRIMARY KEY, ITEM_NAME VARCHAR(20))"));
        query.setTableName(QStringLiteral("T_ITEM"));
        // Only the middle of the three update statements is given: an UPDATE that finds the row by
        // its old ITEM_ID, which the save in the tool-bar test goes through.
        query.setUpdateStatements({}, QStringLiteral("UPDATE T_ITEM SET ITEM_NAME = :ITEM_NAME WHERE ITEM_ID = :OLD_ITEM_ID"),
                                  {});
    }
    // Inserts rows with ids '1' to 'count' and a name carrying the same number; a count of 0
    // inserts nothing.
    void addItems(int count)
    {
        for (int i = 1; i <= count; ++i)
            t.db().execute(QStringLiteral("INSERT INTO T_ITEM VALUES ('%1', '物品%1')").arg(i));
    }

    // Members are built in declaration order, so the database exists before the query that takes
    // t.db(), and the port exists before the scope that installs it. Destruction runs in reverse,
    // so the scope ends before the port is destroyed.
    test::TestDatabase t;
    RecordingMessagePort port;
    ScopedMessagePort scope{port};
    TQZQuery query{t.db(), QStringLiteral("Query")};
};

// The query is never opened, so each editing call returns false for every family and nothing
// reaches the port.
TEST_F(FormCycleOverQuery, AClosedDataSetStopsEveryClickSilently)
{
    for (F family : {F::BasePopEditShow, F::AppPop, F::DForm, F::SelectEdit}) {
        FormCycle cycle(family);
        cycle.setDataSet(&query);
        EXPECT_FALSE(cycle.add());
        EXPECT_FALSE(cycle.edit());
        EXPECT_FALSE(cycle.remove());
        EXPECT_FALSE(cycle.save());
        EXPECT_FALSE(cycle.cancel());
    }
    EXPECT_TRUE(port.messages().isEmpty());
}

// The query is opened on an empty table. Of the families here, only DForm reports each of the four
// moves with a no-records message. AppPopShow accepts OK silently, while the other three families
// refuse it with a must-select message.
TEST_F(FormCycleOverQuery, AnEmptyListRefusesOkAndDoesNothingElse)
{
    query.OpenQuery();
    const struct {
        F family;
        QStringList navigation; // what the four moves show
        QStringList ok;
    } cases[] = {
        {F::BasePopEditShow, {}, {QStringLiteral("必须选择一个记录")}},
        {F::AppPopShow, {}, {}},
        {F::DForm, QStringList(4, QStringLiteral("没有数据记录")), {QStringLiteral("必须选择一个记录")}},
        {F::AppPop, {}, {QStringLiteral("必须选择一个记录")}},
        {F::SelectEdit, {}, {QStringLiteral("必须选择一个记录")}},
    };
    for (const auto& c : cases) {
        FormCycle cycle(c.family);
        cycle.setDataSet(&query);
        // The port is cleared before each phase so that each expectation sees only that phase's
        // messages.
        port.clear();
        cycle.first();
        cycle.prior();
        cycle.next();
        cycle.last();
        EXPECT_EQ(port.texts(), c.navigation) << int(c.family);
        port.clear();
        // ok() must return true exactly when the family shows no message.
        EXPECT_EQ(cycle.ok(), c.ok.isEmpty()) << int(c.family);
        EXPECT_EQ(port.texts(), c.ok) << int(c.family);
        port.clear();
        EXPECT_FALSE(cycle.edit());
        EXPECT_FALSE(cycle.remove());
        // Failed edit and remove calls must leave the query in Browse rather than half-entering a
        // state.
        EXPECT_EQ(query.state(), TQZQuery::State::Browse);
        EXPECT_TRUE(port.messages().isEmpty());
    }
}

// With three rows, recNo is zero-based, so the last row is 2. Next from the first row moves
// silently. Next on the last row reports and stays at 2, and prior on the first row reports and
// stays at 0.
TEST_F(FormCycleOverQuery, MovingPastEitherEndTellsAndStays)
{
    addItems(3);
    query.OpenQuery();
    FormCycle cycle(F::BasePopEditShow);
    cycle.setDataSet(&query);
    cycle.next();
    EXPECT_TRUE(port.messages().isEmpty()) << "moving onto a record is not yet the end";
    cycle.last();
    EXPECT_EQ(query.recNo(), 2);
    cycle.next();
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("已到最后一个纪录")});
    EXPECT_EQ(query.recNo(), 2);
    port.clear();
    cycle.first();
    cycle.prior();
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("已到第一个纪录")});
    EXPECT_EQ(query.recNo(), 0);
}

TEST_F(FormCycleOverQuery, ToolBarEditorTracksItsModeAndConfirmation)
{
    addItems(1);
    query.OpenQuery();
    FormCycle cycle(F::DForm);
    cycle.setDataSet(&query);
    // confirm puts the cycle in Checking mode and marks it confirmed. Starting an edit then moves
    // to Editing and drops the confirmation.
    cycle.confirm();
    EXPECT_EQ(cycle.editMode(), TEditMode::Checking);
    EXPECT_TRUE(cycle.confirmed());
    ASSERT_TRUE(cycle.edit());
    EXPECT_EQ(cycle.editMode(), TEditMode::Editing);
    EXPECT_FALSE(cycle.confirmed());
    query.setFieldValue(QStringLiteral("ITEM_NAME"), QStringLiteral("改过"));
    // save writes through the fixture's UPDATE, so the table itself must show the new name.
    ASSERT_TRUE(cycle.save());
    EXPECT_EQ(test::rowsOf(t.db(), QStringLiteral("SELECT ITEM_NAME FROM T_ITEM")),
              (QList<QStringList>{{QStringLiteral("改过")}}));
    ASSERT_TRUE(cycle.add());
    EXPECT_EQ(cycle.editMode(), TEditMode::Adding);
    // Cancelling an add discards the unsaved row, so the record count stays at the one inserted
    // row.
    ASSERT_TRUE(cycle.cancel());
    EXPECT_EQ(query.recordCount(), 1);
}

TEST_F(FormCycleOverQuery, EditingRefusesTheCloseWithTheFamilysWords)
{
    addItems(1);
    query.OpenQuery();
    const struct {
        F family;
        QStringList shown;
    } cases[] = {
        {F::BasePopEditShow, {QStringLiteral("必须先按“保存”或“取消”按钮后才能关闭窗口")}},
        {F::AppPop, {QStringLiteral("必须先保存或取消新增的数据或修改后的数据")}},
        {F::SelectEdit, {QStringLiteral("必须保存或取消新增、修改的数据")}},
    };
    // The port is cleared once per family, so the single expected text also proves that the
    // browsing call showed nothing. After cancel, the third call must be silent too.
    for (const auto& c : cases) {
        FormCycle cycle(c.family);
        cycle.setDataSet(&query);
        port.clear();
        EXPECT_FALSE(cycle.refusesClose());
        cycle.edit();
        EXPECT_TRUE(cycle.refusesClose());
        EXPECT_EQ(port.texts(), c.shown);
        cycle.cancel();
        EXPECT_FALSE(cycle.refusesClose());
    }
}

// After an edit, reactivated(true) leaves the query editing, while reactivated(false) makes the
// cycle drop the edit.
TEST_F(FormCycleOverQuery, AnEditThatCanNoLongerBeSavedIsDroppedOnReactivation)
{
    addItems(1);
    query.OpenQuery();
    FormCycle cycle(F::BasePopEditShow);
    cycle.setDataSet(&query);
    cycle.edit();
    cycle.reactivated(true);
    EXPECT_TRUE(query.isEditing());
    cycle.reactivated(false);
    EXPECT_FALSE(query.isEditing());
}

} // namespace qz
