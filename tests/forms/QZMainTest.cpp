// The main window's framework component with child windows opened as the
// menu commands open them: the open-windows list, bringing forward, the
// refusal to close, stale entries, the busy flag and the single-copy lock.

#include "forms/ChildFormMessages.h"
#include "forms/ChildWindowOpener.h"
#include "common/MessagePort.h"
#include "forms/QZChildUnit.h"
#include "forms/QZMainUnit.h"
#include "common/RecordingMessagePort.h"
#include "common/RunWideValues.h"
#include "forms/SingleInstance.h"
#include "forms/WindowActivation.h"
#include "common/AppErrors.h"
#include "support/TestDatabase.h"
#include "support/QtPrinting.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace qz {

namespace {

// The same title and lock folder name the single-copy lock, both for InstallMessageHook and for
// SingleInstance, so a second window or probe with them collides.
const QString kTitle = QStringLiteral("青舟测试框架");

// A main window with the menu of the real one: the fourth item, blank and
// hidden, receives the open windows.
class MainWindow : public QMainWindow {
public:
    // The menu bar mirrors the real one, and MainMenuIndex 3 points at the blank hidden fourth
    // item. hooked is false when another holder already has the lock.
    explicit MainWindow(const QString& lockDirectory)
    {
        setObjectName(QStringLiteral("MainForm"));
        setGeometry(0, 0, 1024, 700);
        for (const char* title : {"系统", "数据", "打印"})
            menuBar()->addMenu(QString::fromUtf8(title));
        menuBar()->addMenu(QString())->menuAction()->setVisible(false);
        menuBar()->addMenu(QStringLiteral("帮助"));
        QZMain = new TQZMain(this);
        QZMain->MainMenu = menuBar();
        QZMain->MainMenuIndex = 3;
        hooked = QZMain->InstallMessageHook(kTitle, lockDirectory);
    }
    TQZMain* QZMain;
    bool hooked = false;
};

QWidget* newChildForm(const QString& caption)
{
    auto* form = new QWidget;
    form->setWindowTitle(caption);
    form->resize(400, 300);
    // Each child form carries a TQZChild. That is how TearDown recognises and frees the windows
    // left open.
    new TQZChild(form);
    return form;
}

} // namespace

class MainComponent : public testing::Test {
protected:
    void SetUp() override
    {
        resetRunWideValues();
        // Each test gets its own temporary lock folder, so no lock is held over from another test.
        main = std::make_unique<MainWindow>(locks.path());
        ASSERT_TRUE(main->hooked);
        main->show();
    }
    void TearDown() override
    {
        // Any child window still open is freed here. The main window goes afterwards, together
        // with the unique_ptr.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != main.get() && w->findChild<TQZChild*>())
                delete w;
    }

    // The menu command of a child window: opens it or brings it forward.
    QWidget* open(const QString& formName, const QString& caption)
    {
        // openChildWindow either builds the window with the factory or brings an open one forward.
        // The second callback repeats this same command, and a click on the menu entry runs it.
        QWidget* form = openChildWindow(
            *main->QZMain, formName, caption, [caption] { return newChildForm(caption); },
            [this, formName, caption] { open(formName, caption); }, main.get());
        QCoreApplication::processEvents();
        return form;
    }
    void settle()
    {
        QCoreApplication::processEvents();
        // A closed child may be freed only through a deferred delete, so posted deletes are run
        // before the list is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QAction* item() const { return main->menuBar()->actions().at(3); }
    QStringList listed() const
    {
        QStringList captions;
        for (QAction* a : item()->menu()->actions())
            captions << a->text();
        return captions;
    }

    QTemporaryDir locks;
    RecordingMessagePort port;
    ScopedMessagePort scope{port};
    std::unique_ptr<MainWindow> main;
};

TEST_F(MainComponent, OpeningTwiceShowsOneWindowListedOnceClosingItUnlistsIt)
{
    QWidget* first = open(QStringLiteral("PasswordForm"), QStringLiteral("用户口令修改"));
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(item()->text(), QStringLiteral("打开的窗口"));
    EXPECT_TRUE(item()->isVisible());

    // A second open returns the same window instead of a new one.
    EXPECT_EQ(open(QStringLiteral("PasswordForm"), QStringLiteral("用户口令修改")), first);
    // Choosing the entry repeats the command, which brings the window forward.
    item()->menu()->actions().first()->trigger();
    QCoreApplication::processEvents();
    int windows = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        windows += w->objectName() == QStringLiteral("PasswordForm");
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(listed(), QStringList{QStringLiteral("用户口令修改")});
    ASSERT_EQ(main->QZMain->childList().entries().size(), 1);
    EXPECT_TRUE(main->QZMain->childList().entries().first().shown);

    QWidget* second = open(QStringLiteral("UserForm"), QStringLiteral("用户管理"));
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("用户口令修改"), QStringLiteral("用户管理")}));
    // The entries keep the newest first, while the menu lists the windows in the order they were
    // opened.
    EXPECT_EQ(main->QZMain->childList().entries().first().formName, QStringLiteral("UserForm")) << "newest first";

    // A child's close clears the busy flag set here.
    main->QZMain->setBusy(true);
    EXPECT_TRUE(first->close());
    settle();
    EXPECT_FALSE(main->QZMain->busy()) << "a child's close ends the busy state";
    EXPECT_EQ(listed(), QStringList{QStringLiteral("用户管理")});
    EXPECT_TRUE(item()->isVisible());

    EXPECT_TRUE(second->close());
    settle();
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_TRUE(main->QZMain->childList().isEmpty());
    // Once the list is empty, the fourth item is hidden again and its text cleared.
    EXPECT_FALSE(item()->isVisible());
    EXPECT_EQ(item()->text(), QString());
    EXPECT_TRUE(port.messages().isEmpty()) << port.texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(MainComponent, TheMainWindowStaysWhileAChildIsOpenAndClosesAfterwards)
{
    QWidget* child = open(QStringLiteral("PasswordForm"), QStringLiteral("用户口令修改"));
    // With a child open, the main window refuses to close and shows the warning with itself as
    // owner.
    EXPECT_FALSE(main->close());
    EXPECT_TRUE(main->isVisible());
    ASSERT_EQ(port.messages().size(), 1);
    EXPECT_EQ(port.messages().first().text, QStringLiteral("请先关闭打开的全部子程序后,才能退出系统"));
    EXPECT_EQ(port.messages().first().owner, handleOf(main.get()));

    child->close();
    settle();
    EXPECT_TRUE(main->close());
}

TEST_F(MainComponent, AStaleNewestEntryDoesNotLetTheMainWindowCloseOverAnOlderChild)
{
    open(QStringLiteral("PasswordForm"), QStringLiteral("用户口令修改"));
    QWidget* newest = open(QStringLiteral("UserForm"), QStringLiteral("用户管理"));
    // The window is freed without its close announcement, so its newest entry is stale. The close
    // check drops that entry and still finds the older child.
    delete newest; // gone without its close announcement
    EXPECT_FALSE(main->close());
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("请先关闭打开的全部子程序后,才能退出系统")});
    EXPECT_EQ(listed(), QStringList{QStringLiteral("用户口令修改")}) << "the stale entry is dropped";
}

TEST_F(MainComponent, BringingForwardDropsAStaleEntryAndLeavesTheBusyFlag)
{
    QWidget* child = open(QStringLiteral("PasswordForm"), QStringLiteral("用户口令修改"));
    child->showMinimized();
    EXPECT_TRUE(main->QZMain->BringChildForward(QStringLiteral("PasswordForm")));
    EXPECT_FALSE(child->isMinimized());

    main->QZMain->setBusy(true);
    delete child;
    // Bringing forward a freed window fails, drops its entry, hides the item and leaves the busy
    // flag untouched.
    EXPECT_FALSE(main->QZMain->BringChildForward(QStringLiteral("PasswordForm")));
    EXPECT_TRUE(main->QZMain->childList().isEmpty());
    EXPECT_FALSE(item()->isVisible());
    EXPECT_TRUE(main->QZMain->busy());
    EXPECT_FALSE(main->QZMain->BringChildForward(QStringLiteral("NeverOpened")));
    // Opened again, it is a new window and a new entry.
    QWidget* again = open(QStringLiteral("PasswordForm"), QStringLiteral("用户口令修改"));
    EXPECT_TRUE(again->isVisible());
    EXPECT_EQ(listed(), QStringList{QStringLiteral("用户口令修改")});
    EXPECT_FALSE(main->close());
}

TEST_F(MainComponent, WithoutAMenuIndexRegisteringWarns)
{
    // With no menu index a warning is shown, but the window is still added to the list.
    main->QZMain->MainMenuIndex = -1;
    open(QStringLiteral("PasswordForm"), QStringLiteral("用户口令修改"));
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("没有主菜单索引")});
    EXPECT_EQ(main->QZMain->childList().entries().size(), 1);
}

TEST_F(MainComponent, TheBrowseRightIsAskedForTheMainWindow)
{
    test::TestDatabase t;
    // Only the right stored for COMPOSE_ID 2 and PROGRAM_ID 1 is set. One program name is found
    // and denied without a message, while an unknown one gives the single message, owned by the
    // main window.
    t.db().execute(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, BROWSE_RIGHT) "
                                  "VALUES ('G001', 2, 1, '是')"));
    main->QZMain->setDatabase(&t.db());
    EXPECT_TRUE(main->QZMain->CheckBrowseRight(QStringLiteral("系统管理"), QStringLiteral("数据备份"), QStringLiteral("G001")));
    EXPECT_FALSE(main->QZMain->CheckBrowseRight(QStringLiteral("系统管理"), QStringLiteral("数据恢复"), QStringLiteral("G001")));
    EXPECT_FALSE(main->QZMain->CheckBrowseRight(QStringLiteral("系统管理"), QStringLiteral("数据修复"), QStringLiteral("G001")));
    ASSERT_EQ(port.messages().size(), 1);
    EXPECT_EQ(port.messages().first().text, QStringLiteral("数据修复程序找不到"));
    EXPECT_EQ(port.messages().first().owner, handleOf(main.get()));
}

TEST_F(MainComponent, ASecondComponentOnOneWindowIsRefused)
{
    try {
        // A second TQZMain on the same window throws MessageError.
        new TQZMain(main.get());
        FAIL() << "no error";
    } catch (const MessageError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("TQZMain"));
    }
}

TEST_F(MainComponent, ASecondCopyIsToldAndTheLockGoesWithTheMainWindow)
{
    SingleInstance probe(kTitle, locks.path());
    EXPECT_FALSE(probe.acquire()) << "the main window holds the lock";

    // A second copy cannot take the lock, so its hook fails and it shows one message.
    MainWindow secondCopy(locks.path());
    EXPECT_FALSE(secondCopy.hooked);
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("程序已经运行")});

    // Destroying the main window releases the lock, so a new holder can take it.
    main.reset();
    SingleInstance afterwards(kTitle, locks.path());
    EXPECT_TRUE(afterwards.acquire());
}

} // namespace qz
