// The user management window as a system user works it: the user list with
// its refusals, the page switch and the rights editor's boxes against the
// rows they write.

#include "common/Clock.h"
#include "common/MessagePort.h"
#include "common/RecordingMessagePort.h"
#include "common/RunWideValues.h"
#include "data/QZQueryUnit.h"
#include "data/SqlRoutines.h"
#include "exchange/DocumentOpener.h"
#include "exchange/OwnPrintForm.h"
#include "exchange/PreviewReport.h"
#include "forms/QZComboUnit.h"
#include "forms/QZEditUnit.h"
#include "forms/QZListBoxUnit.h"
#include "forms/QZPageControlUnit.h"
#include "users/UserFormUnit.h"
#include "support/TestDatabase.h"
#include "../exchange/ExportedWorkbook.h"
#include "support/TypeText.h"

#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace qz {

using namespace qz::test;

namespace {

// A test group whose programs apply different rights: 91 all four, 92 no
// print, 93 no browse.
void insertTestPrograms(Database& db)
{
    // Group 9 exists so that its programs' rights columns can differ. The cases below show that
    // the rights page enables CB1 to CB4 from a program's ADD, BROWSE, PRINT and VERIFY columns,
    // in that order.
    db.execute(QStringLiteral("INSERT INTO SYS_COMPOSE_TABLE (COMPOSE_ID, COMPOSE_NAME) VALUES (9, '测试组')"));
    // Program 93 turns off verify as well as browse, so only its edit and print boxes are enabled.
    // Its case expects {1, 0, 1, 0}.
    db.execute(QStringLiteral(
        "INSERT INTO SYS_PROGRAM_TABLE (PROGRAM_ID, PROGRAM_NAME, COMPOSE_ID, ADD_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, "
        "VERIFY_RIGHT) VALUES (91, '全部适用', 9, '是', '是', '是', '是'), (92, '无打印', 9, '是', '是', '否', '是'), "
        "(93, '无浏览', 9, '是', '否', '是', '否')"));
}

using Flags = std::array<bool, 4>;

} // namespace

// Each test gets its own TestDatabase holding the sample users and the test programs. Messages go
// to the recording port, and open() creates the window. Because form is a QPointer, it becomes
// null when a test deletes the window itself, so TearDown's delete then does nothing.
class UserWindow : public testing::Test {
protected:
    void SetUp() override
    {
        // This reset comes first so that the user, the system-user flag and the work date set
        // below are not overwritten, and nothing is carried over from an earlier test.
        resetRunWideValues();
        // A fixed clock keeps stored creation dates independent of when the test runs.
        setClock([] { return QDateTime(QDate(2026, 3, 7), QTime(9, 30)); });
        runWide().CurrentUserId = QStringLiteral("G001");
        runWide().CurrentUserName = QStringLiteral("张三");
        runWide().IsSystemUser = true;
        runWide().WorkDate = QStringLiteral("2026-03-07");
        // The users are inserted after the run-wide values are set, and G001 is the current user.
        insertSampleUsers(t.db());
        insertTestPrograms(t.db());
    }
    void TearDown() override
    {
        delete form;
        // An empty function undoes SetUp's fixed time for later tests.
        setClock({});
    }

    // Key presses and mouse clicks go to the active window, so open() waits for activation. A
    // failed ASSERT here only returns from this helper, and the calling test then goes on.
    void open()
    {
        form = new TUserForm(t.db());
        form->show();
        QApplication::setActiveWindow(form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }
    void press(Qt::Key key) { pressKey(form.data(), key); }
    // Clicking the tab sends the switch through the tab bar, as a mouse user would, instead of
    // setting currentIndex. Index 0 is the list page and index 1 is the rights page.
    void showPage(int index)
    {
        QTabBar* bar = form->PageControl1->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }
    // Exactly one exact match is required. The list scrolls first so that visualItemRect gives a
    // point inside the viewport.
    void clickItem(TQZDBLookupListBox* list, const QString& text)
    {
        const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        list->scrollToItem(found.first());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
    }
    // Rights page: user, group and program chosen as a person does.
    void choose(const QString& user, const QString& group, const QString& program)
    {
        // The group is set by text. If findText finds nothing it returns -1, and
        // setCurrentIndex(-1) clears the combo, so the program click that follows would find no
        // item.
        showPage(1);
        clickItem(form->QZDBListBoxUser, user);
        form->QZDBComboBoxCompose->setCurrentIndex(form->QZDBComboBoxCompose->findText(group));
        clickItem(form->QZDBListBoxProgram, program);
    }
    // On the tick mark, where a person clicks.
    static void clickBox(QCheckBox* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2)); }
    // Indexes 0 to 3 are edit, browse, print and verify. These equal the Click values Edit to
    // Verify, so the test body can pass a click straight to box().
    QCheckBox* box(int i) const { return std::array<QCheckBox*, 4>{form->CB1, form->CB2, form->CB3, form->CB4}[i]; }
    // isEnabledTo(Panel6) ignores Panel6's own state. The flags therefore show each box's
    // per-program enabling even while the whole panel is off.
    Flags enabled() const
    {
        Flags f;
        for (int i = 0; i < 4; ++i)
            f[i] = box(i)->isEnabledTo(form->Panel6); // the panel may hold them all off
        return f;
    }
    Flags ticked() const
    {
        Flags f;
        for (int i = 0; i < 4; ++i)
            f[i] = box(i)->isChecked();
        return f;
    }
    // ADD, BROWSE, PRINT and VERIFY of G003's row for a test program; empty without a row.
    QList<QStringList> storedRights(int program)
    {
        // The WHERE clause fixes user G003 and group 9. With no matching row the result is an
        // empty list, which the cases compare against.
        return rowsOf(t.db(), QStringLiteral("SELECT ADD_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT FROM "
                                             "SYS_RIGHT_TABLE WHERE USE_ID = 'G003' AND COMPOSE_ID = 9 AND "
                                             "PROGRAM_ID = %1")
                                  .arg(program));
    }
    // This walks the window's query from its first record. A miss fails the test through FAIL(),
    // which only returns from this helper.
    void moveToUser(const QString& id)
    {
        for (bool more = form->Query->first(); more; more = form->Query->next())
            if (form->Query->fieldText(QStringLiteral("USE_ID")) == id)
                return;
        FAIL() << "no user " << id.toStdString();
    }
    QList<bool> toolButtons() const
    {
        QList<bool> on;
        // The order here (add, edit, delete, save, cancel, find, print) is the order of the
        // expected lists in TheRightsPageTakesTheListButtonsAndGivesThemBack.
        for (const QWidget* b : {form->button_add, form->button_edit, form->button_delete, form->button_save,
                                 form->button_cancel, form->button_find, form->button_print})
            on.append(b->isEnabled());
        return on;
    }

    // Members are built in this order and destroyed in reverse. The scope is therefore gone before
    // the port it routes messages to is destroyed.
    TestDatabase t;
    RecordingMessagePort port;
    ScopedMessagePort scope{port};
    QPointer<TUserForm> form;
};

// Each case: G003 王五's stored row before, what the person clicks on one
// program of the test group, the boxes afterwards and the row they leave.
TEST_F(UserWindow, RightsPageBoxesAndTheRowsTheyWrite)
{
    // Edit to Verify double as box indexes for clickBox(box(click)). All and Invert press the two
    // speed buttons instead.
    enum Click { Edit, Browse, Print, Verify, All, Invert };
    struct Case {
        const char* name;
        int program;
        QString before; // the four columns as "ADD,BROWSE,PRINT,VERIFY"; empty: no row
        QList<Click> clicks;
        Flags enabled;
        Flags ticked;
        QStringList after; // empty: no row
    };
    // y and n are the yes and no words that the rights columns hold.
    const QString y = QStringLiteral("是"), n = QStringLiteral("否"), e;
    // For example, in "unticking browse while print is ticked is undone", browse and print start
    // ticked. Clicking browse is reverted, so the boxes stay {0,1,1,0} and the row keeps its four
    // values.
    const QList<Case> cases{
        {"loading writes nothing", 91, {}, {}, {1, 1, 1, 1}, {0, 0, 0, 0}, {}},
        {"a user without a row gets one holding only that column", 91, {}, {Browse}, {1, 1, 1, 1}, {0, 1, 0, 0},
         {e, y, e, e}},
        {"print ticks browse", 91, {}, {Print}, {1, 1, 1, 1}, {0, 1, 1, 0}, {e, y, y, e}},
        {"edit and verify tick browse", 91, {}, {Edit, Verify}, {1, 1, 1, 1}, {1, 1, 0, 1}, {y, y, e, y}},
        {"unticking browse while print is ticked is undone", 91, QStringLiteral("否,是,是,否"), {Browse},
         {1, 1, 1, 1}, {0, 1, 1, 0}, {n, y, y, n}},
        {"unticking the last right leaves browse to untick", 91, QStringLiteral("否,是,是,否"), {Print, Browse},
         {1, 1, 1, 1}, {0, 0, 0, 0}, {n, n, n, n}},
        {"select all ticks exactly the enabled boxes", 92, {}, {All}, {1, 1, 0, 1}, {1, 1, 0, 1}, {y, y, e, y}},
        {"invert toggles the enabled boxes", 91, QStringLiteral("是,是,否,否"), {Invert}, {1, 1, 1, 1},
         {0, 1, 1, 1}, {n, y, y, y}},
        {"print not applying shows print disabled and unticked", 92, QStringLiteral("是,是,是,是"), {},
         {1, 1, 0, 1}, {1, 1, 0, 1}, {y, y, y, y}},
        {"without browse applying, edit ticks only itself", 93, {}, {Edit}, {1, 0, 1, 0}, {1, 0, 0, 0},
         {y, e, e, e}},
    };
    // The list is indexed by program − 91: 91 gives 0, 92 gives 1 and 93 gives 2.
    const QStringList programs{QStringLiteral("全部适用"), QStringLiteral("无打印"), QStringLiteral("无浏览")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty rights table and, further down, a fresh window, so no row
        // or box state leaks between cases.
        t.db().execute(QStringLiteral("DELETE FROM SYS_RIGHT_TABLE"));
        if (!c.before.isEmpty()) {
            const QStringList v = c.before.split(QLatin1Char(','));
            // The "before" text is split into four values and written into G003's row for group 9
            // and the case's program.
            t.db().execute(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, "
                                          "BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT) VALUES ('G003', 9, %1, '%2', "
                                          "'%3', '%4', '%5')")
                               .arg(c.program)
                               .arg(v[0], v[1], v[2], v[3]));
        }
        open();
        choose(QStringLiteral("王五"), QStringLiteral("测试组"), programs[c.program - 91]);
        // Once a user and a program are chosen, the panel is on before any click.
        EXPECT_TRUE(form->Panel6->isEnabled());
        for (Click click : c.clicks) {
            if (click == All)
                QTest::mouseClick(form->SpeedButtonAll, Qt::LeftButton);
            else if (click == Invert)
                QTest::mouseClick(form->SpeedButtonInvert, Qt::LeftButton);
            else
                clickBox(box(click));
        }
        EXPECT_EQ(enabled(), c.enabled);
        EXPECT_EQ(ticked(), c.ticked);
        // An empty "after" means no row may exist, so an empty result list is expected.
        EXPECT_EQ(storedRights(c.program), c.after.isEmpty() ? QList<QStringList>{} : QList<QStringList>{c.after});
        // No case may show a message. Joining the texts puts any that appeared into the failure
        // output.
        EXPECT_TRUE(port.texts().isEmpty()) << port.texts().join(QLatin1Char('|')).toStdString();
        // The QPointer becomes null here, so the next open() starts afresh and TearDown has
        // nothing left to delete.
        delete form;
    }
}

TEST_F(UserWindow, WithoutAUserAndAProgramChosenThePanelStaysDisabled)
{
    open();
    showPage(1);
    // Before any program is chosen, every box is enabled within the panel and none is ticked, but
    // the panel itself is off.
    EXPECT_EQ(enabled(), (Flags{1, 1, 1, 1}));
    EXPECT_EQ(ticked(), (Flags{0, 0, 0, 0}));
    EXPECT_FALSE(form->Panel6->isEnabled());
    // Choosing a user alone keeps the panel off. It does move the list page's query to that user.
    clickItem(form->QZDBListBoxUser, QStringLiteral("王五"));
    EXPECT_FALSE(form->Panel6->isEnabled());
    EXPECT_EQ(form->Query->fieldText(QStringLiteral("USE_ID")), QStringLiteral("G003"));
    // The list shows the user the list page stands on, and follows it there.
    const auto shown = [this] {
        const QList<QListWidgetItem*> selected = form->QZDBListBoxUser->selectedItems();
        return selected.size() == 1 ? selected.first()->text() : QString();
    };
    EXPECT_EQ(shown(), QStringLiteral("王五"));
    // Moving the query back to its first record (the current user from SetUp) moves the list's
    // selection with it.
    form->Query->first();
    EXPECT_EQ(shown(), QStringLiteral("张三"));
}

// The boxes never show a right the table does not hold.
TEST_F(UserWindow, AFailingWriteIsToldAndTheBoxesFollowTheTable)
{
    // The existing row holds only browse, so ticking print has to update this row rather than
    // insert a new one.
    t.db().execute(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, BROWSE_RIGHT) "
                                  "VALUES ('G003', 9, 91, '是')"));
    // The trigger aborts every UPDATE on the rights table, which makes the write behind the print
    // click fail.
    t.db().execute(QStringLiteral("CREATE TRIGGER refuse_rights BEFORE UPDATE ON SYS_RIGHT_TABLE "
                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    open();
    choose(QStringLiteral("王五"), QStringLiteral("测试组"), QStringLiteral("全部适用"));
    clickBox(form->CB3);
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("权限保存过程发生错误")});
    // After the failed write, the boxes show the stored row again: only browse is ticked.
    EXPECT_EQ(ticked(), (Flags{0, 1, 0, 0}));
    EXPECT_EQ(storedRights(91), (QList<QStringList>{{{}, QStringLiteral("是"), {}, {}}}));
}

TEST_F(UserWindow, TheRightsPageTakesTheListButtonsAndGivesThemBack)
{
    open();
    // On the list page, add, edit, delete, find and print are on, and save and cancel are off.
    const QList<bool> list{true, true, true, false, false, true, true};
    EXPECT_EQ(toolButtons(), list);
    showPage(1);
    EXPECT_EQ(form->PageControl1->currentIndex(), 1);
    EXPECT_EQ(toolButtons(), QList<bool>(7, false));
    // F5 starts a new record on the list page. On the rights page it must not start editing the
    // query.
    press(Qt::Key_F5);
    EXPECT_FALSE(form->Query->isEditing());
    showPage(0);
    EXPECT_EQ(toolButtons(), list);
}

TEST_F(UserWindow, ANewUserIsStoredInUpperCaseAndToldHisPassword)
{
    open();
    // F5 appends a record and puts focus in the number box.
    press(Qt::Key_F5);
    ASSERT_TRUE(form->Query->isEditing());
    EXPECT_EQ(QApplication::focusWidget(), form->QZDBEdit1);
    typeText(form->QZDBEdit1, QStringLiteral("a01"));
    // The lower-case input shows in upper case as it is typed.
    EXPECT_EQ(form->QZDBEdit1->text(), QStringLiteral("A01"));
    form->QZDBEdit2->setFocus();
    typeText(form->QZDBEdit2, QStringLiteral("赵六"));
    // F8 saves. The row gets an active stop right, is not a system user, and has the current user
    // as its creator.
    press(Qt::Key_F8);
    EXPECT_FALSE(form->Query->isEditing());
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("新用户的口令是: qingzhou ")});
    EXPECT_EQ(rowsOf(t.db(), QStringLiteral("SELECT USE_ID, USE_NAME, USE_PASSWORD, STOP_RIGHT, SYS_USER, CREATE_NAME "
                                            "FROM SYS_USER_TABLE WHERE USE_ID = 'A01'")),
              (QList<QStringList>{{QStringLiteral("A01"), QStringLiteral("赵六"), QStringLiteral("qingzhou"),
                                   QStringLiteral("有效"), QStringLiteral("否"), QStringLiteral("张三")}}));

    // A second "a01" is the same number.
    port.clear();
    // The second entry has no name, and the duplicate number is still refused. The query stays
    // editing so the number can be corrected.
    press(Qt::Key_F5);
    typeText(form->QZDBEdit1, QStringLiteral("a01"));
    press(Qt::Key_F8);
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("用户编号重复")});
    EXPECT_TRUE(form->Query->isEditing());
}

TEST_F(UserWindow, ASystemUserIsNeitherStoppedNorDeleted)
{
    open();
    moveToUser(QStringLiteral("G001"));
    // F6 edits the current user. The number box is read-only, so an existing user's number cannot
    // change.
    press(Qt::Key_F6);
    ASSERT_TRUE(form->Query->isEditing());
    EXPECT_TRUE(form->QZDBEdit1->isReadOnly());
    form->QZDBComboBox1->setFocus();
    // The combo is set by text before F8 saves. The refusal puts it back to active, and the stored
    // row never changes.
    form->QZDBComboBox1->setCurrentIndex(form->QZDBComboBox1->findText(QStringLiteral("停用")));
    press(Qt::Key_F8);
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("该用户是系统管理员,不能被停用")});
    EXPECT_EQ(form->QZDBComboBox1->currentText(), QStringLiteral("有效"));
    EXPECT_EQ(FetchText(t.db(), QStringLiteral("SELECT STOP_RIGHT FROM SYS_USER_TABLE WHERE USE_ID = 'G001'")),
              QStringLiteral("有效"));
    // F9 cancels the edit, which is still open after the refusal.
    press(Qt::Key_F9);
    ASSERT_FALSE(form->Query->isEditing());

    port.clear();
    // F7 on the system user is refused without the confirmation question, and all three users
    // remain.
    press(Qt::Key_F7);
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("该用户是系统管理员，不能被删除")});
    EXPECT_EQ(FetchNumber(t.db(), QStringLiteral("SELECT COUNT(*) FROM SYS_USER_TABLE")), 3);
}

TEST_F(UserWindow, DeletingAUserFromTheListTakesHisRights)
{
    // The rights row is under group 1, not the test group. Its removal shows that a delete takes
    // the user's rights in any group.
    t.db().execute(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, BROWSE_RIGHT) "
                                  "VALUES ('G003', 1, 1, '是')"));
    open();
    moveToUser(QStringLiteral("G003"));
    // The queued answer confirms the delete question that F7 asks.
    port.queueAnswers({true});
    press(Qt::Key_F7);
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("请确认是否删除 ?")});
    EXPECT_EQ(FetchNumber(t.db(), QStringLiteral("SELECT COUNT(*) FROM SYS_USER_TABLE WHERE USE_ID = 'G003'")), 0);
    EXPECT_EQ(FetchNumber(t.db(), QStringLiteral("SELECT COUNT(*) FROM SYS_RIGHT_TABLE")), 0);
    // The list shrinks from three users to two.
    EXPECT_EQ(form->Query->recordCount(), 2);
}

} // namespace qz

namespace qz {

// F11 shows the user list in the print preview, counted before it shows;
// its "导到Excel" writes the five columns numbered, under the report's title.
TEST_F(UserWindow, F11PreviewsTheUserListAndItsExportWritesTheFiveColumns)
{
    QTemporaryDir temp;
    // The export file is written under this temporary directory, which is removed when temp goes
    // out of scope.
    runWide().TempDirectory = temp.path();
    QStringList opened;
    // The opener records the path and reports success instead of opening anything.
    setDocumentOpener([&](const QString& path) {
        opened.append(path);
        return true;
    });
    open();
    press(Qt::Key_F11);
    // The preview is created as a child of the form, so findChild reaches it.
    auto* preview = form->findChild<TPrevForm*>();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("打印预览窗口"));
    EXPECT_EQ(preview->pageCount(), 1);
    EXPECT_EQ(preview->report().title(), QStringLiteral("用户列表"));
    ASSERT_TRUE(preview->Button_Excel->isVisibleTo(preview));
    QTest::mouseClick(preview->Button_Excel, Qt::LeftButton);
    // The opener is reset right after the click, so later tests get the default one even if an
    // assertion below ends this test.
    setDocumentOpener({});

    ASSERT_EQ(opened.size(), 1);
    const ExportedWorkbook book = readExportedWorkbook(opened.first());
    EXPECT_EQ(book.sheetName, QStringLiteral("用户列表"));
    // There is one header row plus the three sample users.
    ASSERT_EQ(book.rows.size(), 4);
    // The header has a number column and then the report's five columns.
    EXPECT_EQ(book.rows[0], (QStringList{QStringLiteral("序号"), QStringLiteral("员工编号"), QStringLiteral("员工姓名"),
                                         QStringLiteral("登陆权限"), QStringLiteral("备注"), QStringLiteral("建档日期")}));
    // Row 2 is the second user, G002. It is numbered 2 and is stopped.
    EXPECT_EQ(book.rows[2].mid(0, 4), (QStringList{QStringLiteral("2"), QStringLiteral("G002"), QStringLiteral("李四"),
                                                   QStringLiteral("停用")}));
    // Counting and exporting walk the query, and this checks the position they leave it at.
    EXPECT_EQ(form->Query->recNo(), 0);
    preview->close();
}

} // namespace qz
