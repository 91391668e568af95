// The main window's "用户管理" and "用户口令修改": who may open them, one
// window each, and the record buttons following rights granted in the user
// window once it closes.

#include "app/DMUnit.h"
#include "app/MainFormUnit.h"
#include "common/Clock.h"
#include "common/MessagePort.h"
#include "common/RecordingMessagePort.h"
#include "common/RunWideValues.h"
#include "data/AliasConfig.h"
#include "data/QZQueryUnit.h"
#include "data/SqlRoutines.h"
#include "forms/QZListBoxUnit.h"
#include "forms/QZPageControlUnit.h"
#include "records/QZFindSimpleFormUnit.h"
#include "users/PasswordChangeUnit.h"
#include "users/UserFormUnit.h"
#include "support/ModalWindows.h"
#include "support/TestDatabase.h"
#include "support/TypeText.h"

#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace qz {

using namespace qz::test;

// Each test starts with a fresh database that holds the sample users, an alias to that database's
// data folder, a fixed clock and signed-in system user G001. Messages go to the recording port,
// which the scope member installs for the fixture's lifetime.
class MainWindowUsers : public testing::Test {
protected:
    void SetUp() override
    {
        // This runs first so that values set by an earlier test in the same process cannot leak
        // into this one.
        resetRunWideValues();
        // It is set before the alias is written and before any window opens, so both see this
        // test's configuration folder.
        qputenv("QZ_CONFIG_DIR", t.configDirectory().toUtf8());
        setClock([] { return QDateTime(QDate(2026, 3, 7), QTime(9, 30)); });
        // A fatal failure inside SetUp stops the test body from running at all.
        ASSERT_TRUE(writeAlias(QStringLiteral("razoVavu"), t.dataDirectory()));
        insertSampleUsers(t.db());
        // Tests that want an ordinary user change IsSystemUser themselves. The first test shows
        // that the rights check happens when the menu action fires, not when the window is built.
        runWide().CurrentUserId = QStringLiteral("G001");
        runWide().CurrentUserName = QStringLiteral("张三");
        runWide().IsSystemUser = true;
    }
    // Order matters here. User and password windows go first, then the main form, and the data
    // module last, because the form was built on a reference to it.
    void TearDown() override
    {
        // Deleting one window may take others of the list with it.
        QList<QPointer<QWidget>> open;
        // The windows are collected as QPointers before anything is deleted. A window already
        // taken down by an earlier delete then reads as null, and deleting null does nothing.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TUserForm*>(w) || qobject_cast<TPasswordChangeForm*>(w))
                open.append(w);
        for (const QPointer<QWidget>& w : open)
            delete w.data();
        form.reset();
        dm.reset();
        // An empty function restores the normal clock for the tests that follow.
        setClock({});
    }
    // The data module and main window are built only here, so a test can adjust run-wide values
    // first. processEvents lets the show finish before any action fires.
    void open()
    {
        dm = std::make_unique<TDM>(QStringLiteral("razoVavu"));
        form = std::make_unique<TMainForm>(*dm, locks.path());
        form->show();
        QApplication::processEvents();
    }
    // Only visible top-level windows count, so a window that was hidden rather than destroyed
    // cannot make one look like two.
    template <class Window>
    QList<Window*> windows() const
    {
        QList<Window*> found;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<Window*>(w); window && window->isVisible())
                found.append(window);
        return found;
    }
    QList<bool> recordButtons() const
    {
        return {form->button_add->isEnabled(), form->button_edit->isEnabled(), form->button_delete->isEnabled()};
    }

    TestDatabase t;
    QTemporaryDir locks;
    RecordingMessagePort port;
    ScopedMessagePort scope{port};
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TMainForm> form;
};

// The refusal arrives through the message port and no window opens. Once the flag is set, two
// triggers still leave a single visible window and no message.
TEST_F(MainWindowUsers, OnlyASystemUserOpensTheUserWindowAndOnlyOnce)
{
    runWide().IsSystemUser = false;
    open();
    form->N_User->trigger();
    QApplication::processEvents();
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("您没有在程序\"用户管理\"中的权限")});
    EXPECT_TRUE(windows<TUserForm>().isEmpty());

    runWide().IsSystemUser = true;
    // The port is cleared so the last check sees only what the two later triggers said.
    port.clear();
    form->N_User->trigger();
    QApplication::processEvents();
    form->N_User->trigger();
    QApplication::processEvents();
    ASSERT_EQ(windows<TUserForm>().size(), 1);
    EXPECT_EQ(windows<TUserForm>().first()->windowTitle(), QStringLiteral("用户管理"));
    EXPECT_TRUE(port.texts().isEmpty()) << port.texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(MainWindowUsers, EveryUserOpensThePasswordWindowOnce)
{
    runWide().IsSystemUser = false;
    open();
    form->N_Password->trigger();
    QApplication::processEvents();
    form->N_Password->trigger();
    QApplication::processEvents();
    ASSERT_EQ(windows<TPasswordChangeForm>().size(), 1);
    EXPECT_EQ(windows<TPasswordChangeForm>().first()->windowTitle(), QStringLiteral("用户口令修改窗口"));
}

// The add right granted to the signed-in user in the rights page reaches the
// main window's record buttons when the user window closes, and they stay
// enabled through the record list's next add and save.
TEST_F(MainWindowUsers, RightsGrantedInTheUserWindowEnableTheRecordButtonsOnClose)
{
    open();
    EXPECT_EQ(recordButtons(), (QList<bool>{false, false, false}));
    form->N_User->trigger();
    QApplication::processEvents();
    ASSERT_EQ(windows<TUserForm>().size(), 1);
    TUserForm* users = windows<TUserForm>().first();
    QTabBar* bar = users->PageControl1->tabBar();
    // Tab 1 of the page control is the rights page; clicking the tab's centre switches to it as a
    // user would.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    // The user is clicked first, then the program, each at its item's centre. A missing item stops
    // the test and reports its text.
    for (TQZDBLookupListBox* list : {users->QZDBListBoxUser, users->QZDBListBoxProgram}) {
        const QString text = list == users->QZDBListBoxUser ? QStringLiteral("张三") : QStringLiteral("发件记录录入编辑");
        QListWidgetItem* item = list->findItems(text, Qt::MatchExactly).value(0);
        ASSERT_NE(item, nullptr) << text.toStdString();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    }
    // The click lands near the left edge, where the box itself is drawn.
    QTest::mouseClick(users->CB1, Qt::LeftButton, {}, QPoint(8, users->CB1->height() / 2));
    ASSERT_TRUE(users->CB1->isChecked());
    // The grant alone changes nothing in the main window while the user window is still open.
    EXPECT_EQ(recordButtons(), (QList<bool>{false, false, false}));

    users->button_close->click();
    QApplication::processEvents();
    EXPECT_TRUE(windows<TUserForm>().isEmpty());
    EXPECT_EQ(recordButtons(), (QList<bool>{true, true, true}));

    // Adding and saving a record through the main window's query must not switch the buttons back
    // off.
    ASSERT_TRUE(form->Query->AppendRecord());
    form->Query->setFieldValue(QStringLiteral("CLIENT_NAME"), QStringLiteral("收货人甲"));
    ASSERT_TRUE(form->Query->SaveRecord());
    EXPECT_EQ(recordButtons(), (QList<bool>{true, true, true}));
    EXPECT_TRUE(port.texts().isEmpty()) << port.texts().join(QLatin1Char('|')).toStdString();
}

// F10 in the user window asks the one-condition search captioned "用户" and
// lists the users it finds, ordered by number; "全部数据" lists them all again.
TEST_F(MainWindowUsers, F10SearchesTheUserList)
{
    open();
    form->N_User->trigger();
    QApplication::processEvents();
    ASSERT_EQ(windows<TUserForm>().size(), 1);
    TUserForm* users = windows<TUserForm>().first();
    QApplication::setActiveWindow(users);
    ASSERT_TRUE(QTest::qWaitForWindowActive(users));

    // An ASSERT inside this lambda ends only the lambda, not the test.
    const auto chooseText = [](QComboBox* box, const QString& text) {
        box->setFocus();
        box->setCurrentIndex(box->findText(text));
        ASSERT_EQ(box->currentText(), text);
    };
    // The handler is registered before F10 because the find dialog runs modally: the key click
    // does not return until this handler has closed it.
    actInNextModal<TQZFindSimpleForm>([&](TQZFindSimpleForm* find) {
        EXPECT_EQ(find->windowTitle(), QStringLiteral("用户查找窗口"));
        chooseText(find->ComboBox1, QStringLiteral("员工姓名"));
        chooseText(find->ComboBox2, QStringLiteral("等于"));
        typeText(find->TextEdit, QStringLiteral("李四"));
        QTest::mouseClick(find->SureButton, Qt::LeftButton);
    });
    QTest::keyClick(users, Qt::Key_F10);
    // value(0) gives an empty string when nothing was said, so a missing message fails the check
    // instead of reading out of range.
    EXPECT_EQ(port.texts().value(0), QStringLiteral("共找到 1 个符合条件的纪录"));
    ASSERT_EQ(users->Query->recordCount(), 1);
    EXPECT_EQ(users->Query->fieldText(QStringLiteral("USE_ID")), QStringLiteral("G002"));

    port.clear();
    actInNextModal<TQZFindSimpleForm>([](TQZFindSimpleForm* find) {
        // The all-data button drops the condition, so all three sample users are listed again.
        QTest::mouseClick(find->AllDataButton, Qt::LeftButton);
    });
    QTest::keyClick(users, Qt::Key_F10);
    EXPECT_EQ(port.texts().value(0), QStringLiteral("共找到 3 个符合条件的纪录"));
    EXPECT_EQ(users->Query->recordCount(), 3);
}

} // namespace qz
