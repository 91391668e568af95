// The record editor as a person meets it: opened from the main window with
// F5, F6 or a double click, fields typed, pick lists, the courier list and
// the date picker used, F8 and F11 pressed.

#include "app/DMUnit.h"
#include "app/MainFormUnit.h"
#include "common/AppErrors.h"
#include "common/Clock.h"
#include "common/MessagePort.h"
#include "common/RecordingMessagePort.h"
#include "common/RunWideValues.h"
#include "data/AliasConfig.h"
#include "data/QZQueryUnit.h"
#include "data/SettingsTable.h"
#include "data/SqlRoutines.h"
#include "forms/QZComboEditUnit.h"
#include "forms/QZComboUnit.h"
#include "forms/QZEditUnit.h"
#include "forms/QZNDBGridUnit.h"
#include "forms/QZTreeViewUnit.h"
#include "forms/SelectDateUnit.h"
#include "forms/SelectEditFormUnit.h"
#include "records/EditClientFormUnit.h"
#include "support/ModalWindows.h"
#include "support/TestDatabase.h"
#include "support/TypeText.h"
#include "waybill/FastPrintFormUnit.h"
#include "waybill/SelectFastNameFormUnit.h"

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace qz {

namespace {

// Rights to grant for one program. grantRights writes add into the add, edit and delete columns,
// browse and print into their own columns, and all three default to on.
struct Grant {
    bool add = true;
    bool print = true;
    bool browse = true;
};

// Looks up the group's compose id and the named program's id in that group, then inserts a rights
// row for user G001, the id SetUp makes current. The program name is joined straight into the SQL
// text, so it may hold no single quote.
void grantRights(Database& db, const QString& program, Grant g)
{
    const QString compose = FetchText(db, QStringLiteral("SELECT COMPOSE_ID FROM SYS_COMPOSE_TABLE WHERE COMPOSE_NAME = '快递单据管理'"));
    const QString programId = FetchText(db, QStringLiteral("SELECT PROGRAM_ID FROM SYS_PROGRAM_TABLE WHERE PROGRAM_NAME = '")
                                                + program + QStringLiteral("' AND COMPOSE_ID = ") + compose);
    // A fatal assertion in a void helper returns only from the helper; the calling test carries on
    // with the failure recorded.
    ASSERT_FALSE(programId.isEmpty()) << program.toStdString();
    const auto yes = [](bool on) { return on ? QStringLiteral("是") : QStringLiteral("否"); };
    // The verify and currency rights are always written as 否; only the three Grant flags vary.
    ASSERT_TRUE(ExecSql(db, QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, "
                                           "EDIT_RIGHT, DELETE_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) "
                                           "VALUES ('G001', %1, %2, '%3', '%3', '%3', '%4', '%5', '否', '否')")
                                .arg(compose, programId, yes(g.add), yes(g.browse), yes(g.print))));
}

// The courier a new installation comes with.
void insertSampleCourier(Database& db)
{
    // The only courier row. Its standard money of 10 is the fee the courier test expects to be
    // filled in when this courier is chosen.
    ASSERT_TRUE(ExecSql(db, QStringLiteral("INSERT INTO QZ_FAST_NAME_TABLE (FAST_ID, FAST_NAME, FAST_STANDARD_MONEY, "
                                           "FAST_DEFAULT, FAST_NAME_WIDTH, FAST_NAME_HEIGHT, FAST_TOP, FAST_BOTTOM, "
                                           "FAST_LEFT, PICTURE_EXTNAME) "
                                           "VALUES ('000000000001', '示例快递', 10, '是', 230, 127, 0, 0, 0, '.JPG')")));
}

void insertRecord(Database& db, const QString& id, const QString& name, const QString& orderId)
{
    // Every seeded record carries status 未打单, postcode width 3 and the same creation day that the
    // fixed clock in SetUp returns.
    ASSERT_TRUE(ExecSql(db, QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_NAME, CLIENT_ORDER_ID, "
                                           "CREATE_DATE, STATUS, CLIENT_POSTCODE_WIDTH) "
                                           "VALUES ('%1', '%2', '%3', '2026-03-07', '未打单', 3)")
                                .arg(id, name, orderId)));
}

} // namespace

class RecordEditor : public testing::Test {
protected:
    void SetUp() override
    {
        // Run-wide values are reset first so no user from an earlier test remains; the config
        // folder is then pointed at this test's folder before the alias is written there.
        resetRunWideValues();
        qputenv("QZ_CONFIG_DIR", t.configDirectory().toUtf8());
        // The clock is fixed, so the creation date, order date and work date that the tests check
        // are known in advance.
        setClock([] { return QDateTime(QDate(2026, 3, 7), QTime(9, 30)); });
        // open() builds TDM with this same alias name, so the alias has to exist before any form
        // opens.
        ASSERT_TRUE(writeAlias(QStringLiteral("razoVavu"), t.dataDirectory()));
        ASSERT_TRUE(ExecSql(t.db(), QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, COMPANY_NAME) VALUES ('000001', '青舟商贸')")));
        // G001 is the user that grantRights writes rights for, and the user name is what a saved
        // record gets as CREATE_NAME.
        runWide().CurrentUserId = QStringLiteral("G001");
        runWide().CurrentUserName = QStringLiteral("张三");
        runWide().IsSystemUser = true;
        insertSampleCourier(t.db());
    }
    void TearDown() override
    {
        // The form is destroyed before dm because the form is built on *dm; the reverse order
        // would leave it holding a destroyed data module.
        form.reset();
        dm.reset();
        setClock({});
    }

    // Grants rights to the record-entry program and to the courier-name program, with everything
    // on unless told otherwise.
    void grant(Grant records = {}, Grant couriers = {})
    {
        grantRights(t.db(), QStringLiteral("发件记录录入编辑"), records);
        grantRights(t.db(), QStringLiteral("快递名称录入编辑"), couriers);
    }

    // Rows and rights inserted before this call are seen by the new data module and window.
    // processEvents lets the show take effect before the tree node is selected.
    TMainForm& open()
    {
        dm = std::make_unique<TDM>(QStringLiteral("razoVavu"));
        form = std::make_unique<TMainForm>(*dm, locks.path());
        form->show();
        QApplication::processEvents();
        form->selectNode(8); // 今日快递
        return *form;
    }

    // Presses a key of the main window; the editor it opens is handed to act.
    void inEditor(Qt::Key key, std::function<void(TEditClientForm*)> act)
    {
        bool shown = false;
        // The handler is registered before the key press because the editor opens modally and the
        // key click returns only after it closes; shown catches a key that opened nothing.
        test::actInNextModal<TEditClientForm>([&shown, act = std::move(act)](TEditClientForm* editor) {
            shown = true;
            act(editor);
        });
        // The key goes to the grid, so the grid needs the focus for F5 or F6 to reach the main
        // window's handling.
        form->DBGrid1->setFocus();
        QTest::keyClick(form->DBGrid1, key);
        EXPECT_TRUE(shown);
    }

    static void press(TEditClientForm* editor, Qt::Key key) { test::pressKey(editor, key); }

    // A picker has closed: the window manager gives the editor back the focus.
    static void backIn(TEditClientForm* editor)
    {
        // Tests that check the focus after a picker closes need this step, because nothing else
        // makes the editor active again.
        QApplication::setActiveWindow(editor);
        EXPECT_TRUE(QTest::qWaitForWindowActive(editor));
    }

    QList<QStringList> rows(const QString& columns)
    {
        // Sorted by record id, so the row order is stable from one run to the next.
        return test::rowsOf(t.db(), QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM QZ_CLIENT_TABLE ORDER BY CLIENT_RECORD_ID"));
    }

    test::TestDatabase t;
    QTemporaryDir locks;
    RecordingMessagePort port;
    ScopedMessagePort scope{port};
    std::unique_ptr<TDM> dm;
    // form is declared after dm, so even without TearDown it would be destroyed first.
    std::unique_ptr<TMainForm> form;
};

// F5, typing from box to box with Enter, F8: the record is stored with the
// insert rules' values, and the editor browses on, still open.
TEST_F(RecordEditor, F5TypedRecordIsSavedWithTheInsertRulesAndTheEditorStaysOpen)
{
    grant();
    open();
    inEditor(Qt::Key_F5, [this](TEditClientForm* e) {
        EXPECT_EQ(e->windowTitle(), QStringLiteral("发件记录录入编辑窗口"));
        // An editor opened with F5 sits at y 50; the double-click test sees 160 after a minimise
        // and restore.
        EXPECT_EQ(e->pos().y(), 50);
        EXPECT_FALSE(e->button_Ok->isVisible());
        EXPECT_EQ(e->button_Ok->text(), QStringLiteral("审核[F3]"));
        EXPECT_EQ(e->label(13)->text(), QStringLiteral("收件地址")) << "the address closes up under row 3";
        EXPECT_FALSE(e->label(21)->isVisible());
        ASSERT_EQ(QApplication::focusWidget(), e->QZDBEdit_CLIENT_ORDER_ID);
        test::typeText(e->QZDBEdit_CLIENT_ORDER_ID, QStringLiteral("A-0001"));
        // A second Enter is needed because the order date box takes the first Enter for itself.
        press(e, Qt::Key_Return); // on to the order date, which keeps its own entry
        EXPECT_EQ(QApplication::focusWidget(), e->comboEdit(QStringLiteral("CLIENT_ORDER_DATE")));
        press(e, Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), e->edit(QStringLiteral("CLIENT_NAME")));
        test::typeText(e->edit(QStringLiteral("CLIENT_NAME")), QStringLiteral("李四"));
        e->edit(QStringLiteral("FAST_MONEY"))->setFocus();
        // Typed as 1, 2, x, ., 5: the letter is dropped and the box keeps 12.5.
        test::typeText(e->edit(QStringLiteral("FAST_MONEY")), QStringLiteral("12x.5"));
        EXPECT_EQ(e->edit(QStringLiteral("FAST_MONEY"))->text(), QStringLiteral("12.5")) << "a number box takes no letters";
        e->edit(QStringLiteral("CLIENT_ADD"))->setFocus();
        test::typeText(e->edit(QStringLiteral("CLIENT_ADD")), QStringLiteral("北京市海淀区中关村大街1号"));
        // F8 saves: no message is shown, the query leaves edit mode, and the editor stays open on
        // the saved record.
        press(e, Qt::Key_F8);
        EXPECT_TRUE(port.texts().isEmpty()) << port.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(form->Query->isEditing());
        EXPECT_TRUE(e->isVisible());
        press(e, Qt::Key_F12);
        EXPECT_FALSE(e->isVisible());
    });
    const QList<QStringList> stored =
        rows(QStringLiteral("CLIENT_ORDER_ID, CLIENT_NAME, FAST_MONEY, CLIENT_ADD, STATUS, CLIENT_POSTCODE_WIDTH, "
                            "CREATE_NAME, CREATE_DATE, CLIENT_ORDER_DATE, CLIENT_RECORD_ID"));
    ASSERT_EQ(stored.size(), 1);
    // The first nine columns are checked. CREATE_NAME comes from the run-wide user name, and both
    // dates come from the fixed clock because no date was typed.
    EXPECT_EQ(stored[0].mid(0, 9),
              (QStringList{"A-0001", "李四", "12.5", "北京市海淀区中关村大街1号", "未打单", "3", "张三", "2026-03-07",
                           "2026-03-07"}));
    // The record id is generated, so only its length of 12 characters is checked, the same length
    // as the ids insertRecord seeds.
    EXPECT_EQ(stored[0][9].size(), 12);
}

TEST_F(RecordEditor, ABlankOrDuplicateOrderNumberIsRefusedWithTheFocusOnIt)
{
    grant();
    // Turns on the duplicate check, so an order number that already exists is refused.
    ASSERT_TRUE(WriteSetting(t.db(), QStringLiteral("检查发件编号重复"), QStringLiteral("是")));
    insertRecord(t.db(), QStringLiteral("260307000001"), QStringLiteral("王五"), QStringLiteral("A-0001"));
    open();
    inEditor(Qt::Key_F5, [this](TEditClientForm* e) {
        TQZDBEdit* order = e->QZDBEdit_CLIENT_ORDER_ID;
        const struct {
            const char* typed;
            const char* message;
        } cases[] = {{"", "必须输入订单编号"}, {"   ", "必须输入订单编号"}, {"A-0001", "订单编号重复"}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.typed);
            order->setFocus();
            // Select-all and Delete empty the box first, so each case starts from nothing; typing
            // the empty case then leaves it empty.
            order->selectAll();
            QTest::keyClick(order, Qt::Key_Delete);
            test::typeText(order, QString::fromLatin1(c.typed));
            // A name is typed each round, so the only reason for the refusal is the order number.
            e->edit(QStringLiteral("CLIENT_NAME"))->setFocus();
            test::typeText(e->edit(QStringLiteral("CLIENT_NAME")), QStringLiteral("赵六"));
            port.clear();
            press(e, Qt::Key_F8);
            EXPECT_EQ(port.texts(), QStringList{QString::fromUtf8(c.message)});
            // After a refusal the focus goes back to the order box and the record stays in edit
            // mode.
            EXPECT_EQ(QApplication::focusWidget(), order);
            EXPECT_TRUE(form->Query->isEditing());
        }
        // F9 before F12 leaves the new record unsaved, so the table ends up holding only the
        // seeded record.
        press(e, Qt::Key_F9);
        press(e, Qt::Key_F12);
    });
    EXPECT_EQ(rows(QStringLiteral("CLIENT_NAME")), (QList<QStringList>{{"王五"}}));
}

// A pick list only while the record is added or edited: its button and
// Enter open it; OK takes the value and Enter moves on, cancel keeps all.
TEST_F(RecordEditor, PickListsServeOnlyWhileEditingAndTakeTheChosenValue)
{
    grant();
    // Puts exactly one value in the province pick list, so choosing with F3 takes that value.
    ASSERT_TRUE(ExecSql(t.db(), QStringLiteral("INSERT INTO QZ_CLIENT_TEXT_FIELD2_TABLE (TEXT_FIELD2) VALUES ('北京')")));
    insertRecord(t.db(), QStringLiteral("260307000001"), QStringLiteral("王五"), QStringLiteral("A-0001"));
    open();
    // F6 opens the current record in edit mode, and this test needs edit mode for the pick list to
    // open.
    inEditor(Qt::Key_F6, [this](TEditClientForm* e) {
        TQZDBComboEdit* province = e->comboEdit(QStringLiteral("TEXT_FIELD2"));
        ASSERT_TRUE(province->isVisible());
        // Cancelled: nothing changes and the focus stays.
        // The list left without a choice is closed unchosen.
        test::actInNextModal<TSelectEditForm>([](TSelectEditForm* list) {
            EXPECT_EQ(list->windowTitle(), QStringLiteral("收件省份数据选择编辑窗口"));
        });
        province->setFocus();
        // Enter on the empty province box opens the pick list.
        press(e, Qt::Key_Return);
        backIn(e);
        EXPECT_EQ(province->text(), QString());
        EXPECT_EQ(QApplication::focusWidget(), province);
        // Chosen by Enter: the value comes in and the focus moves on.
        test::actInNextModal<TSelectEditForm>([](TSelectEditForm* list) { test::pressKey(list, Qt::Key_F3); });
        press(e, Qt::Key_Return);
        backIn(e);
        EXPECT_EQ(province->text(), QStringLiteral("北京"));
        EXPECT_EQ(QApplication::focusWidget(), e->edit(QStringLiteral("TEXT_FIELD3")));
        press(e, Qt::Key_F8);
        EXPECT_TRUE(port.texts().isEmpty()) << port.texts().join(QLatin1Char('|')).toStdString();

        // Browsing: neither the button nor Enter opens anything.
        province->setFocus();
        // After F8 the record is only being browsed, so neither the button nor Enter opens a list;
        // the editor staying the active modal widget is the proof.
        QTest::mouseClick(province->button(), Qt::LeftButton);
        press(e, Qt::Key_Return);
        EXPECT_EQ(QApplication::activeModalWidget(), e);
        press(e, Qt::Key_F12);
    });
    EXPECT_EQ(rows(QStringLiteral("TEXT_FIELD2")), (QList<QStringList>{{"北京"}}));
}

TEST_F(RecordEditor, AChosenCourierFillsNameAndFeeAndCancelChangesNeither)
{
    grant();
    open();
    inEditor(Qt::Key_F5, [this](TEditClientForm* e) {
        TQZDBComboEdit* courier = e->comboEdit(QStringLiteral("FAST_NAME"));
        // An empty handler lets the list close with no choice made, and neither the name nor the
        // fee changes.
        test::actInNextModal<TSelectFastNameForm>([](TSelectFastNameForm*) {});
        QTest::mouseClick(courier->button(), Qt::LeftButton);
        backIn(e);
        EXPECT_EQ(courier->text(), QString());
        EXPECT_EQ(e->edit(QStringLiteral("FAST_MONEY"))->text(), QString());

        // F3 takes the only courier. Its name and its standard money of 10 both land in the
        // editor.
        test::actInNextModal<TSelectFastNameForm>([](TSelectFastNameForm* list) { test::pressKey(list, Qt::Key_F3); });
        QTest::mouseClick(courier->button(), Qt::LeftButton);
        backIn(e);
        EXPECT_EQ(courier->text(), QStringLiteral("示例快递"));
        EXPECT_EQ(e->edit(QStringLiteral("FAST_MONEY"))->text(), QStringLiteral("10"));
        // F9 throws away the new record; this test checks only the boxes, not the table.
        press(e, Qt::Key_F9);
        press(e, Qt::Key_F12);
    });
}

// The date picker opens at WorkDate on an empty field; Enter opens it only
// then; a chosen date is stored as yyyy-mm-dd.
TEST_F(RecordEditor, AnEmptyDateFieldsPickerOpensAtTheWorkDate)
{
    grant();
    open();
    // Adds a Date field definition after open(). The field query is closed before the editor
    // opens, and the test then expects the new date box to be visible.
    ASSERT_TRUE(ExecSql(t.db(), QStringLiteral("INSERT INTO SYS_CLIENT_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, "
                                               "FIELD_WIDTH, FIELD_DISPLAY_WIDTH, FIELD_FIND_TYPE, FIELD_ORDER_TYPE, FIELD_ORDER) "
                                               "VALUES ('DATE_FIELD1', '送达日期', 'Date', 0, 10, 'D', '', 13)")));
    form->QyFieldName->CloseQuery();
    inEditor(Qt::Key_F5, [this](TEditClientForm* e) {
        TQZDBComboEdit* date = e->comboEdit(QStringLiteral("DATE_FIELD1"));
        ASSERT_TRUE(date->isVisible());
        QDate opened;
        // Records the date the picker opened at, then takes it with F3.
        test::actInNextModal<TDateForm>([&opened](TDateForm* picker) {
            opened = picker->date();
            QTest::keyClick(picker, Qt::Key_F3);
        });
        date->setFocus();
        press(e, Qt::Key_Return);
        backIn(e);
        // The empty field's picker opened at the fixed clock's day, and the taken date is written
        // as four-digit year, month and day joined by dashes.
        EXPECT_EQ(opened, QDate(2026, 3, 7));
        EXPECT_EQ(date->text(), QStringLiteral("2026-03-07"));
        // Filled: Enter moves on without the picker.
        date->setFocus();
        // With the field filled, Enter only moves the focus on.
        press(e, Qt::Key_Return);
        EXPECT_NE(QApplication::focusWidget(), date);
        press(e, Qt::Key_F9);
        press(e, Qt::Key_F12);
    });
}

// The empty list's refusal cannot be reached here: the print button is
// off while the list is empty (see the rules' test).
TEST_F(RecordEditor, F11RefusesWithItsMessagesElseOpensThePrintWindowWithoutBatchPrinting)
{
    // Record rights are all on; for couriers add and print are on but browse is off.
    grant({}, {true, true, false});
    insertRecord(t.db(), QStringLiteral("260307000001"), QStringLiteral("王五"), QStringLiteral("A-0001"));
    open();
    // No right to browse the couriers.
    inEditor(Qt::Key_F6, [this](TEditClientForm* e) {
        // F9 first leaves edit mode before F11 is pressed.
        press(e, Qt::Key_F9);
        port.clear();
        press(e, Qt::Key_F11);
        EXPECT_EQ(port.texts(), QStringList{QStringLiteral("您没有浏览快递名称资料的权限")});
        press(e, Qt::Key_F12);
    });
    // Turns browse on for every rights row. form.reset() is needed before open() because open()
    // replaces dm first, and the old form must not outlive the old data module.
    ASSERT_TRUE(ExecSql(t.db(), QStringLiteral("UPDATE SYS_RIGHT_TABLE SET BROWSE_RIGHT = '是'")));
    form.reset();
    open();
    // A record and a courier: the print window, for one record only.
    inEditor(Qt::Key_F6, [this](TEditClientForm* e) {
        press(e, Qt::Key_F9);
        bool batchHidden = false;
        // Opened from the editor, the print window hides its print-all button; closing it returns
        // control to the editor.
        test::actInNextModal<TFastPrintForm>([&batchHidden](TFastPrintForm* print) {
            batchHidden = print->button_all_print->isHidden();
            print->close();
        });
        port.clear();
        press(e, Qt::Key_F11);
        EXPECT_TRUE(batchHidden);
        backIn(e);
        // No courier left.
        ASSERT_TRUE(ExecSql(t.db(), QStringLiteral("DELETE FROM QZ_FAST_NAME_TABLE")));
        press(e, Qt::Key_F11);
        EXPECT_EQ(port.texts(), QStringList{QStringLiteral("没有快递名称资料，不可以打印快件记录")});
        press(e, Qt::Key_F12);
    });
}

// The editor lends its order-number box to the list's check only while it
// is open: a duplicate saved through the list afterwards shows its message
// and nothing reaches the freed box.
TEST_F(RecordEditor, AfterTheEditorClosedTheListsOrderNumberCheckStillWorks)
{
    grant();
    ASSERT_TRUE(WriteSetting(t.db(), QStringLiteral("检查发件编号重复"), QStringLiteral("是")));
    insertRecord(t.db(), QStringLiteral("260307000001"), QStringLiteral("王五"), QStringLiteral("A-0001"));
    open();
    // After the editor closes, this pointer is only passed to refersTo as an argument, never used
    // to reach the box.
    QZControl* lent = nullptr;
    inEditor(Qt::Key_F6, [&lent](TEditClientForm* e) {
        lent = e->QZDBEdit_CLIENT_ORDER_ID;
        press(e, Qt::Key_F9);
        press(e, Qt::Key_F12);
    });
    ASSERT_NE(lent, nullptr);
    // The order-number check rule outlives the editor. It keeps its message but no longer points
    // at the closed editor's box.
    TCheckData* check = form->Query->checkRuleFor(QStringLiteral("CLIENT_ORDER_ID"));
    ASSERT_NE(check, nullptr);
    EXPECT_FALSE(check->focusControl.refersTo(lent));
    EXPECT_EQ(check->message, QStringLiteral("订单编号重复"));

    TQZQuery& list = *form->Query;
    // A record added straight through the list with the duplicate number: the save shows the
    // message and ends in SilentAbort.
    ASSERT_TRUE(list.AppendRecord());
    list.setFieldValue(QStringLiteral("CLIENT_ORDER_ID"), QStringLiteral("A-0001"));
    port.clear();
    EXPECT_THROW(list.SaveRecord(), SilentAbort);
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("订单编号重复")});
    // The failed save leaves the appended row in edit mode; CancelRecord drops it.
    list.CancelRecord();
}

// A double click opens the editor on the current record without editing it.
TEST_F(RecordEditor, ADoubleClickOpensTheRecordForBrowsing)
{
    grant();
    insertRecord(t.db(), QStringLiteral("260307000001"), QStringLiteral("王五"), QStringLiteral("A-0001"));
    open();
    bool shown = false;
    // Registered before the clicks, because the double click opens the editor modally and returns
    // only after it closes.
    test::actInNextModal<TEditClientForm>([this, &shown](TEditClientForm* e) {
        shown = true;
        EXPECT_FALSE(form->Query->isEditing());
        EXPECT_EQ(e->edit(QStringLiteral("CLIENT_NAME"))->text(), QStringLiteral("王五"));
        // Restored after a minimise, the editor comes back lower down.
        e->setWindowState(Qt::WindowMinimized);
        e->setWindowState(Qt::WindowNoState);
        EXPECT_EQ(e->pos().y(), 160);
        backIn(e);
        press(e, Qt::Key_F12);
    });
    int column = 0;
    // Skips hidden columns, since a hidden column has no visible rect to click in.
    while (form->DBGrid1->isColumnHidden(column))
        ++column;
    // Row 0 is the single seeded record.
    const QRect cell = form->DBGrid1->visualRect(form->DBGrid1->model()->index(0, column));
    // A double click is a click and a second one at once.
    QTest::mouseClick(form->DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(form->DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_TRUE(shown);
}

// Guards of the main window before any editor opens.
TEST_F(RecordEditor, F5WithoutASelectedNodeIsRefused)
{
    grant();
    open();
    // With no tree node selected, AddClick shows the message, throws SilentAbort and never puts
    // the query into edit mode.
    form->QZTreeView->setCurrentItem(nullptr);
    EXPECT_THROW(form->AddClick(), SilentAbort);
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("必须选择一个日期范围节点")});
    EXPECT_FALSE(form->Query->isEditing());
}

} // namespace qz
