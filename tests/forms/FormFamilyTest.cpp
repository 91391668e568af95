// The form families driven as a person drives them: function keys, button
// clicks, rights from a rights row, navigation, OK and closing while a
// record is being edited.

#include "FormFamilyTestForms.h"

#include "common/MessagePort.h"
#include "common/RecordingMessagePort.h"
#include "common/RunWideValues.h"
#include "forms/FormKeyRouter.h"
#include "forms/SelectEditFormUnit.h"
#include "support/TestDatabase.h"
#include "support/TypeText.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// PrintTo sits in Qt's namespace so that googletest finds it through argument-dependent lookup.
// Failing QString comparisons then print quoted text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace qz {

using namespace qz::test;

// Each test gets a fresh database, a recording port installed for its lifetime, and an item query
// for the pop editor prepared with the insert rules.
class FormFamilies : public testing::Test {
protected:
    void SetUp() override
    {
        resetRunWideValues();
        runWide().CurrentUserName = QStringLiteral("张三");
        // G001 matches the USE_ID of the row that grantPrintOnly writes, so that row applies to
        // this user.
        runWide().CurrentUserId = QStringLiteral("G001");
        createItemTable(t.db());
        editedQuery = std::make_unique<TQZQuery>(t.db(), QStringLiteral("ItemQuery"));
        prepareItemQuery(*editedQuery, editRules);
    }
    // QPointer turns null for a form that has already freed itself, such as a closed tool-bar
    // window, and deleting null does nothing.
    void TearDown() override
    {
        for (const QPointer<QWidget>& form : forms)
            delete form.data();
    }

    // Ids are zero-padded to four digits, so i = 1 gives '0001' with the name ending in 1, and the
    // string order matches the numeric order.
    void addItems(int count)
    {
        for (int i = 1; i <= count; ++i)
            t.db().execute(QStringLiteral("INSERT INTO T_ITEM VALUES ('%1', '物品%2')").arg(i, 4, 10, QLatin1Char('0')).arg(i));
    }
    // G001's row for the record list: no adding, but printing.
    void grantPrintOnly()
    {
        // ADD_RIGHT and CURRENCY_RIGHT hold '否' and every other right holds '是', for compose 1 and
        // program 1.
        t.db().execute(QStringLiteral(
            "INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, DELETE_RIGHT, "
            "BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) VALUES "
            "('G001', 1, 1, '否', '是', '是', '是', '是', '是', '否')"));
    }

    // The pop editor works on the fixture's edited query, while every other form is built on the
    // database alone. Each form is listed so that TearDown frees it.
    template <class Form>
    Form* make()
    {
        Form* form;
        if constexpr (std::is_same_v<Form, ItemEditForm>)
            form = new Form(t.db(), editedQuery.get());
        else
            form = new Form(t.db());
        forms.append(form);
        return form;
    }
    // Opens the form's list (or the edited query) and shows the form active.
    void show(FormShell* form, TQZQuery* query)
    {
        // A null query leaves opening to the form or skips it.
        if (query)
            query->OpenQuery();
        form->show();
        QApplication::setActiveWindow(form);
        // Keys go to the focused widget, which needs an active window, so the helper waits. A
        // failed ASSERT here returns only from this helper, not from the calling test.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }
    // A key as the person presses it: to whatever has the focus.
    static void press(QWidget* form, Qt::Key key)
    {
        test::pressKey(form, key);
    }
    static void type(QWidget* box, const QString& text)
    {
        // The box takes the focus first so the typed keys reach it and not whatever held the focus
        // before.
        box->setFocus();
        QTest::keyClicks(box, text);
    }
    // Rows are ordered by ITEM_ID so comparisons against expected lists do not depend on the
    // table's storage order.
    QList<QStringList> items() { return rowsOf(t.db(), QStringLiteral("SELECT ITEM_ID, ITEM_NAME FROM T_ITEM ORDER BY ITEM_ID")); }
    // Runs queued deleteLater calls now, so a QPointer shows whether a closed form freed itself.
    static void processDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    TestDatabase t;
    RecordingMessagePort port;
    ScopedMessagePort scope{port};
    TInsertDataArray editRules = itemInsertRules();
    std::unique_ptr<TQZQuery> editedQuery;
    // Non-owning guards, filled by make and emptied by TearDown.
    QList<QPointer<QWidget>> forms;
};

namespace {

// F3 and F5 to F12, leaving out F4. Their order gives the columns of the expected lists in the key
// test.
const Qt::Key kKeys[] = {Qt::Key_F3, Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8,
                         Qt::Key_F9, Qt::Key_F10, Qt::Key_F11, Qt::Key_F12};

// Every standard button records its presses instead of acting, and is
// enabled and shown, so only the key table decides.
QStringList pressesOfEveryKey(FormShell* form)
{
    QStringList pressed;
    QList<TQZPushButton*> push = form->findChildren<TQZPushButton*>();
    QList<TQZToolButton*> tool = form->findChildren<TQZToolButton*>();
    QList<QAbstractButton*> buttons(push.begin(), push.end());
    buttons.append(QList<QAbstractButton*>(tool.begin(), tool.end()));
    for (QAbstractButton* b : buttons) {
        b->setEnabled(true);
        b->show();
        // Replacing OnClick records the button's object name instead of running the form's action.
        dynamic_cast<ButtonHandler*>(b)->OnClick = [&pressed, b] { pressed.append(b->objectName()); };
    }
    // Each key goes to the focused widget when it lies in this form, otherwise to the form. When
    // no handler runs, "-" is added, so the result has one entry per key in kKeys order.
    for (Qt::Key key : kKeys) {
        const qsizetype before = pressed.size();
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused && focused->window() == form ? focused : form, key);
        if (pressed.size() == before)
            pressed.append(QStringLiteral("-"));
    }
    return pressed;
}

} // namespace

// The expected names keep each form's own spelling, such as Button_add beside button_add, so the
// table also pins down which object each key reaches.
TEST_F(FormFamilies, FunctionKeysPressTheirFamilysButtons)
{
    addItems(1);
    const QString none = QStringLiteral("-");
    const struct {
        const char* family;
        FormShell* form;
        QStringList pressed; // F3, F5 … F12
    } cases[] = {
        {"TQZBasePopEditShowForm", make<ItemEditForm>(),
         {"button_Ok", "Button_add", "button_edit", "button_delete", "button_save", "button_cancel", none, "Button_Print",
          "button_close"}},
        {"TQZAppPopForm", make<ItemListForm>(),
         {"button_Ok", "button_add", "button_edit", "button_delete", "button_save", "button_cancel", "button_find",
          "Button_Print", "button_close"}},
        {"TQZDForm", make<ItemToolForm>(),
         {none, "button_add", "button_edit", "button_delete", "button_save", "button_cancel", "button_find",
          "button_print", "button_close"}},
        {"TQZAppPopShowForm", make<ItemShowForm>(), {"Button_ok", none, none, none, none, none, none, none, "button_close"}},
        {"TSelectEditForm", make<TSelectEditForm>(),
         {"button_Ok", "button_add", "button_edit", "button_delete", "button_save", "button_cancel", none, none,
          "button_close"}},
    };
    for (const auto& c : cases) {
        // No query is opened because only the key routing is checked. Each form is hidden
        // afterwards so that the next one can become the active window.
        show(c.form, nullptr);
        EXPECT_EQ(pressesOfEveryKey(c.form), c.pressed) << c.family;
        c.form->hide();
    }
}

// A plain and an editable combo box are placed on the list form. Keys pressed while either has the
// focus, and while its popup list is open, must still press the form's buttons.
TEST_F(FormFamilies, FunctionKeysPressTheirButtonsFromAComboBoxAndItsOpenList)
{
    ItemListForm* form = make<ItemListForm>();
    auto* plain = new QComboBox(form->Panel3);
    auto* editable = new QComboBox(form->Panel3);
    editable->setEditable(true);
    for (QComboBox* combo : {plain, editable}) {
        combo->addItems({QStringLiteral("甲"), QStringLiteral("乙")});
        form->Panel3->layout()->addWidget(combo);
    }
    show(form, form->Query);
    QStringList pressed;
    // Only these three buttons are enabled and recording, which matches the three keys tried
    // below.
    for (TQZPushButton* b : {form->button_Ok, form->button_add, form->button_close}) {
        b->setEnabled(true);
        b->OnClick = [&pressed, b] { pressed.append(b->objectName()); };
    }
    const struct {
        Qt::Key key;
        const char* button;
    } keys[] = {{Qt::Key_F3, "button_Ok"}, {Qt::Key_F5, "button_add"}, {Qt::Key_F12, "button_close"}};
    for (QComboBox* combo : {plain, editable}) {
        for (const auto& k : keys) {
            SCOPED_TRACE(testing::Message() << (combo->isEditable() ? "editable " : "plain ") << k.key);
            combo->setFocus();
            pressed.clear();
            // The key goes to whatever holds the focus, which for the editable box may be its line
            // edit rather than the combo itself.
            QTest::keyClick(QApplication::focusWidget(), k.key);
            EXPECT_EQ(pressed, QStringList{QString::fromLatin1(k.button)});

            // The open list hands the form's keys on and goes away.
            combo->showPopup();
            ASSERT_TRUE(combo->view()->isVisible());
            pressed.clear();
            QTest::keyClick(QApplication::focusWidget(), k.key);
            EXPECT_EQ(pressed, QStringList{QString::fromLatin1(k.button)});
            // Pressing a form key with the popup open must also close the popup.
            EXPECT_FALSE(combo->view()->isVisible());
        }
    }
}

TEST_F(FormFamilies, AKeyPressesOnlyAnEnabledVisibleButtonWithAHandler)
{
    ItemListForm* form = make<ItemListForm>();
    show(form, form->Query);
    int adds = 0;
    form->button_add->OnClick = [&] { ++adds; };
    const struct {
        const char* what;
        std::function<void()> prepare;
        int adds;
    } cases[] = {
        {"enabled, visible, handled", [] {}, 1},
        {"disabled", [&] { form->button_add->setEnabled(false); }, 0},
        {"hidden", [&] { form->button_add->hide(); }, 0},
        {"without a handler", [&] { form->button_add->OnClick = nullptr; }, 0},
    };
    // Each case first restores enabled, visible and handled, then applies its one change, so only
    // that change explains the count.
    for (const auto& c : cases) {
        form->button_add->setEnabled(true);
        form->button_add->show();
        form->button_add->OnClick = [&] { ++adds; };
        c.prepare();
        adds = 0;
        press(form, Qt::Key_F5);
        EXPECT_EQ(adds, c.adds) << c.what;
    }
}

// Rights.add is set before show because rights are applied when the form is shown. On show, add,
// edit and delete are enabled and save and cancel disabled. Entering insert with F5 reverses all
// five.
TEST_F(FormFamilies, AddEditSaveCancelAndDeleteRunThroughTheQuery)
{
    ItemEditForm* form = make<ItemEditForm>();
    // The creator grants adding, as the main window hands on its own rights.
    form->Rights.add = true;
    const auto states = [&] {
        return QList<bool>{form->Button_add->isEnabled(), form->button_edit->isEnabled(), form->button_delete->isEnabled(),
                           form->button_save->isEnabled(), form->button_cancel->isEnabled()};
    };
    show(form, editedQuery.get());
    EXPECT_EQ(states(), (QList<bool>{true, true, true, false, false}));

    press(form, Qt::Key_F5);
    EXPECT_EQ(editedQuery->state(), TQZQuery::State::Insert);
    EXPECT_TRUE(form->adding());
    EXPECT_EQ(states(), (QList<bool>{false, false, false, true, true}));
    type(form->nameBox, QStringLiteral("abc"));
    press(form, Qt::Key_F8);
    // F8 saves the inserted row, and the buttons return to the browsing pattern.
    EXPECT_EQ(items(), (QList<QStringList>{{QStringLiteral("0001"), QStringLiteral("abc")}}));
    EXPECT_EQ(states(), (QList<bool>{true, true, true, false, false}));

    QTest::mouseClick(form->button_edit, Qt::LeftButton);
    EXPECT_EQ(editedQuery->state(), TQZQuery::State::Edit);
    type(form->nameBox, QStringLiteral("xyz"));
    QTest::mouseClick(form->button_cancel, Qt::LeftButton);
    // Cancel throws away the typed "xyz", and the field reads the saved name again.
    EXPECT_EQ(editedQuery->fieldText(QStringLiteral("ITEM_NAME")), QStringLiteral("abc"));

    // The first delete question is answered no and the second yes. Both presses ask the same
    // question, which the port records twice.
    port.queueAnswers({false, true});
    press(form, Qt::Key_F7);
    EXPECT_EQ(items().size(), 1) << "not confirmed";
    press(form, Qt::Key_F7);
    EXPECT_TRUE(items().isEmpty());
    EXPECT_EQ(port.texts(), (QStringList{QStringLiteral("请确认是否删除 ?"), QStringLiteral("请确认是否删除 ?")}));
}

// Named forms look up G001's row, so adding is off and printing on. Two rounds, with a close and
// reopen between them, check that the buttons stay disabled after the data source applies the
// rights again. F5 and F6 must then leave the query browsing.
TEST_F(FormFamilies, ARightsRowWithoutAddButWithPrintHoldsTheButtonsThroughEveryState)
{
    addItems(2);
    grantPrintOnly();
    const QString group = QStringLiteral("快递单据管理");
    const QString program = QStringLiteral("发件记录录入编辑");
    ItemEditForm* editor = make<ItemEditForm>();
    editor->ComposeName = group;
    editor->ProgramName = program;
    ItemListForm* list = make<ItemListForm>();
    list->ComposeName = group;
    list->ProgramName = program;
    ItemToolForm* tool = make<ItemToolForm>();
    tool->ComposeName = group;
    tool->ProgramName = program;
    const struct {
        const char* family;
        FormShell* form;
        TQZQuery* query;
        QList<QAbstractButton*> editing;
        QAbstractButton* print;
    } cases[] = {
        {"TQZBasePopEditShowForm", editor, editedQuery.get(), {editor->Button_add, editor->button_edit, editor->button_delete},
         editor->Button_Print},
        {"TQZAppPopForm", list, list->Query, {list->button_add, list->button_edit, list->button_delete}, list->Button_Print},
        {"TQZDForm", tool, tool->Query, {tool->button_add, tool->button_edit, tool->button_delete}, tool->button_print},
    };
    for (const auto& c : cases) {
        show(c.form, c.query);
        for (int round = 0; round < 2; ++round) {
            for (QAbstractButton* b : c.editing)
                EXPECT_FALSE(b->isEnabled()) << c.family << " " << b->objectName().toStdString() << " round " << round;
            EXPECT_TRUE(c.print->isEnabled()) << c.family << " round " << round;
            press(c.form, Qt::Key_F5);
            press(c.form, Qt::Key_F6);
            EXPECT_EQ(c.query->state(), TQZQuery::State::Browse) << c.family;
            // Another state change: the data source holds the rights again.
            c.query->CloseQuery();
            c.query->OpenQuery();
        }
        c.form->hide();
    }
    // The verify right enables the check button even though it stays hidden.
    EXPECT_FALSE(tool->button_check->isVisible());
    EXPECT_TRUE(tool->button_check->isEnabled()) << "the verify flag of the row";
    EXPECT_TRUE(port.messages().isEmpty());
}

// Without group and program names no row is read. The list, the tool-bar editor and the pick list
// enable editing, while the pop editor, given no add right, disables it.
TEST_F(FormFamilies, WithoutNamesEachFamilyHasItsOwnDefaultRights)
{
    addItems(1);
    ItemListForm* list = make<ItemListForm>();
    ItemEditForm* editor = make<ItemEditForm>();
    ItemToolForm* tool = make<ItemToolForm>();
    auto* pick = make<TSelectEditForm>();
    pick->Setup(QStringLiteral("CLIENT_EMPLOYEE_NAME"), QStringLiteral("发货人"), QStringLiteral("QZ_CLIENT_EMPLOYEE_NAME_TABLE"));
    const struct {
        const char* family;
        FormShell* form;
        TQZQuery* query;
        QList<QAbstractButton*> buttons;
        bool enabled;
    } cases[] = {
        {"TQZAppPopForm", list, list->Query, {list->button_add, list->button_edit, list->button_delete}, true},
        {"TQZBasePopEditShowForm", editor, editedQuery.get(),
         {editor->Button_add, editor->button_edit, editor->button_delete}, false},
        {"TQZDForm", tool, tool->Query, {tool->button_add, tool->button_edit, tool->button_delete}, true},
        {"TSelectEditForm", pick, nullptr, {pick->button_add, pick->button_edit, pick->button_delete}, true},
    };
    for (const auto& c : cases) {
        show(c.form, c.query);
        for (QAbstractButton* b : c.buttons)
            EXPECT_EQ(b->isEnabled(), c.enabled) << c.family << " " << b->objectName().toStdString();
        c.form->hide();
    }
    // F5 with add disabled does nothing.
    show(editor, nullptr);
    press(editor, Qt::Key_F5);
    EXPECT_EQ(editedQuery->state(), TQZQuery::State::Browse);
}

// The table is empty. F3 refuses with the must-select message and leaves the editor open.
TEST_F(FormFamilies, AnEmptyListRefusesOkAndHasNothingToEditOrWalk)
{
    ItemEditForm* editor = make<ItemEditForm>();
    editor->Rights.add = true;
    show(editor, editedQuery.get());
    press(editor, Qt::Key_F3);
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("必须选择一个记录")});
    EXPECT_TRUE(editor->isVisible());
    port.clear();
    press(editor, Qt::Key_F6);
    // F6 and F7 must do nothing. No answers are queued and the port must stay empty, so a delete
    // that asked a question would fail the test.
    port.queueAnswers(std::initializer_list<bool>{});
    press(editor, Qt::Key_F7);
    for (QAbstractButton* b : {editor->button1_first, editor->button1_prior, editor->button1_next, editor->button1_last})
        QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(editedQuery->state(), TQZQuery::State::Browse);
    EXPECT_TRUE(port.messages().isEmpty());
    editor->hide();

    ItemToolForm* tool = make<ItemToolForm>();
    show(tool, tool->Query);
    // Unlike the pop editor, the tool-bar editor reports each of the four moves with a no-records
    // message.
    for (QAbstractButton* b : {tool->button_First, tool->button_Prior, tool->button_next, tool->button_Last})
        QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(port.texts(), QStringList(4, QStringLiteral("没有数据记录")));
}

// With two rows the editor starts on the first. Next shows the second name, and a further next
// reports the end and stays on it.
TEST_F(FormFamilies, NextOnTheLastRecordTellsAndStays)
{
    addItems(2);
    ItemEditForm* editor = make<ItemEditForm>();
    show(editor, editedQuery.get());
    QTest::mouseClick(editor->button1_next, Qt::LeftButton);
    EXPECT_EQ(editor->nameBox->text(), QStringLiteral("物品2"));
    EXPECT_TRUE(port.messages().isEmpty());
    QTest::mouseClick(editor->button1_next, Qt::LeftButton);
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("已到最后一个纪录")});
    EXPECT_EQ(editor->nameBox->text(), QStringLiteral("物品2"));
    port.clear();
    QTest::mouseClick(editor->button1_first, Qt::LeftButton);
    QTest::mouseClick(editor->button1_prior, Qt::LeftButton);
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("已到第一个纪录")});
}

// A row is inserted into the pick list's table so that it has a record to edit.
TEST_F(FormFamilies, ClosingWhileEditingIsRefusedWithTheFamilysWords)
{
    addItems(1);
    ItemEditForm* editor = make<ItemEditForm>();
    editor->Rights.add = true;
    ItemListForm* list = make<ItemListForm>();
    ItemToolForm* tool = make<ItemToolForm>();
    auto* pick = make<TSelectEditForm>();
    pick->Setup(QStringLiteral("CLIENT_EMPLOYEE_NAME"), QStringLiteral("发货人"), QStringLiteral("QZ_CLIENT_EMPLOYEE_NAME_TABLE"));
    t.db().execute(QStringLiteral("INSERT INTO QZ_CLIENT_EMPLOYEE_NAME_TABLE (CLIENT_EMPLOYEE_NAME) VALUES ('李四')"));
    const struct {
        const char* family;
        FormShell* form;
        TQZQuery* query;
        QString refusal;
        bool staysAlive;
    } cases[] = {
        {"TQZBasePopEditShowForm", editor, editedQuery.get(), QStringLiteral("必须先按“保存”或“取消”按钮后才能关闭窗口"), true},
        {"TQZAppPopForm", list, list->Query, QStringLiteral("必须先保存或取消新增的数据或修改后的数据"), true},
        {"TSelectEditForm", pick, pick->Query, QStringLiteral("必须保存或取消新增、修改的数据"), true},
        {"TQZDForm", tool, tool->Query, QStringLiteral("必须先保存或取消新增的数据或修改后的数据"), false},
    };
    for (const auto& c : cases) {
        port.clear();
        const QPointer<QWidget> alive(c.form);
        // The pick list opens its own query, so the fixture opens only the others.
        show(c.form, c.query == pick->Query ? nullptr : c.query);
        press(c.form, Qt::Key_F6);
        ASSERT_EQ(c.query->state(), TQZQuery::State::Edit) << c.family;
        // The window's own close box: the pop-ups' close buttons are off while editing.
        c.form->close();
        EXPECT_EQ(port.texts(), QStringList{c.refusal}) << c.family;
        EXPECT_TRUE(c.form->isVisible()) << c.family;
        press(c.form, Qt::Key_F9);
        press(c.form, Qt::Key_F12);
        EXPECT_FALSE(c.form->isVisible()) << c.family;
        processDeletes();
        // Among these families only the tool-bar editor frees itself once closed, and only after
        // the deferred deletes run.
        EXPECT_EQ(!alive.isNull(), c.staysAlive) << c.family;
    }
    // The modal list was closed through its close button, so its dialog result is Rejected.
    EXPECT_EQ(list->result(), QDialog::Rejected) << "a pop-up's close button answers Cancel";
}

// A bare tool-bar form shows its captions without brackets and hides its first and Other buttons.
// F5 runs the descendant's add handler once, while F6 has no handler and does nothing.
TEST_F(FormFamilies, ToolBarWindowsAndDisplayWindowsKeepTheirConventions)
{
    addItems(1);
    PlainToolForm* plain = make<PlainToolForm>();
    QPointer<QWidget> plainAlive(plain);
    show(plain, nullptr);
    EXPECT_EQ(plain->button_add->text(), QStringLiteral("增加F5"));
    EXPECT_EQ(plain->button_close->text(), QStringLiteral("关闭F12"));
    EXPECT_FALSE(plain->button_First->isVisible());
    EXPECT_FALSE(plain->Button_Other->isVisible());
    press(plain, Qt::Key_F5);
    press(plain, Qt::Key_F6); // no handler of the descendant: nothing
    EXPECT_EQ(plain->added, 1);
    // On show the focus goes to the tool bar rather than to the first editable control.
    EXPECT_EQ(QApplication::focusWidget(), plain->ToolBar1) << "the tool bar has the focus on show";
    QTest::mouseClick(plain->button_check, Qt::LeftButton);
    EXPECT_TRUE(plain->Confirmed());
    press(plain, Qt::Key_F12);
    processDeletes();
    // F12 closes the tool-bar window, and after the deferred deletes it is gone.
    EXPECT_TRUE(plainAlive.isNull()) << "a tool-bar window frees itself";

    ItemShowForm* display = make<ItemShowForm>();
    show(display, display->Query);
    EXPECT_EQ(display->Button_ok->text(), QStringLiteral("确定[F3]"));
    // The display form's F3 presses OK, which hides it and sets the dialog result to Accepted.
    press(display, Qt::Key_F3);
    EXPECT_FALSE(display->isVisible());
    EXPECT_EQ(display->result(), QDialog::Accepted);
}

} // namespace qz
