// The whole start-up, from the splash to the main window or the orderly stop.

#include "app/DisplayLayer.h"
#include "app/EnrolFormUnit.h"
#include "app/SetAutoIDFormUnit.h"
#include "app/LogonFormUnit.h"
#include "app/MainFormUnit.h"
#include "common/MessagePort.h"
#include "common/RecordingMessagePort.h"
#include "common/RunWideValues.h"
#include "forms/SingleInstance.h"
#include "app/StartupSequence.h"
#include "common/Clock.h"
#include "forms/QZEditUnit.h"
#include "data/AliasConfig.h"
#include "support/TestDatabase.h"
#include "support/ModalWindows.h"
#include "support/QtPrinting.h"

#include <QDir>
#include <QElapsedTimer>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qz {

namespace {

// A readable 1280-pixel screen. Since it is at least 1024 wide, no mode switch is expected, and
// switchTo reports failure if it is ever called.
class WideScreen : public DisplayLayer {
public:
    int screenWidth() const override { return 1280; }
    bool canReadMode() const override { return true; }
    bool switchTo(int, int) override { return false; }
};

} // namespace

// Every test gets a clock fixed at 2026-03-07 09:30, an alias pointing at the test data folder,
// one system user G001 with password 123, and one company row. TearDown hands setClock an empty
// function in place of the fixed one.
class Startup : public testing::Test {
protected:
    void SetUp() override
    {
        resetRunWideValues();
        setClock([] { return QDateTime(QDate(2026, 3, 7), QTime(9, 30)); });
        ASSERT_TRUE(writeAlias(QStringLiteral("razoVavu"), t.dataDirectory()));
        t.db().execute(QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, USE_PASSWORD, SYS_USER, STOP_RIGHT) "
                                      "VALUES ('G001', '张三', '123', '是', '有效')"));
        t.db().execute(QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, COMPANY_NAME) VALUES ('000001', '青舟商贸')"));
    }
    void TearDown() override { setClock({}); }

    // The fields are the display, the alias and the lock folder; the null alias here is replaced
    // by the missing-alias test.
    StartupSequence::Options options() { return {&display, QString(), locks.path()}; }

    test::TestDatabase t;
    QTemporaryDir locks;
    WideScreen display;
    RecordingMessagePort port;
    ScopedMessagePort scope{port};
};

TEST_F(Startup, ShowsTheSplashAtLeastThreeSecondsThenSignsInToTheMainWindow)
{
    QElapsedTimer clock;
    qint64 logonShownAfter = -1;
    // Runs when the next modal window appears, within ten seconds. It notes how long after start
    // the sign-in window came up, enters the user number and Return, then the password and F3.
    test::onNextModal([&](QWidget* modal) {
        logonShownAfter = clock.elapsed();
        auto* logon = qobject_cast<TLogonForm*>(modal);
        ASSERT_TRUE(logon);
        QTest::keyClicks(logon->UserIDBox, QStringLiteral("G001"));
        QTest::keyClick(logon->UserIDBox, Qt::Key_Return);
        QTest::keyClicks(logon->PasswordEdit, QStringLiteral("123"));
        QTest::keyClick(logon->PasswordEdit, Qt::Key_F3);
    }, 10000);
    // The clock starts just before run, so logonShownAfter measures the splash time.
    clock.start();
    // The offer after sign-in: no backup this time.
    port.queueAnswers({false});
    StartupSequence startup(options());
    ASSERT_TRUE(startup.run());
    // Lets the main window's show and maximize take effect before they are checked.
    QApplication::processEvents();

    EXPECT_GE(logonShownAfter, 3000);
    ASSERT_TRUE(startup.mainForm());
    EXPECT_TRUE(startup.mainForm()->isVisible());
    EXPECT_TRUE(startup.mainForm()->isMaximized());
    EXPECT_EQ(startup.mainForm()->windowTitle(), QStringLiteral("青舟商贸快递单打印系统"));
    const RunWideValues& v = runWide();
    EXPECT_EQ(v.CurrentUserId, QStringLiteral("G001"));
    EXPECT_EQ(v.SenderCompanyName, QStringLiteral("青舟商贸"));
    EXPECT_EQ(v.WorkDate, QStringLiteral("2026-03-07"));
    EXPECT_EQ(QDir(v.DatabaseDirectory), QDir(t.dataDirectory()));
    EXPECT_EQ(QDir(v.RootDirectory), QDir(t.root()));
    // One millimetre is taken as logicalDpiX / 25.0 pixels; at 96 dpi that is 3.84.
    EXPECT_DOUBLE_EQ(v.PixelsPerMmX, startup.mainForm()->logicalDpiX() / 25.0);
    EXPECT_EQ(v.StartupScreenWidth, 1280);
    EXPECT_FALSE(v.TempDirectory.isEmpty());
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("是否备份数据 ?")});
}

TEST_F(Startup, AMissingAliasWarnsAndEndsBeforeSignIn)
{
    StartupSequence::Options o = options();
    o.alias = QStringLiteral("NoSuchAlias");
    StartupSequence startup(o);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(startup.run());
    // A failure found before sign-in ends start-up without waiting out the three-second splash.
    EXPECT_LT(clock.elapsed(), 3000); // no waiting for the splash on the way out
    EXPECT_FALSE(startup.mainForm());
    ASSERT_EQ(port.texts().size(), 1);
    EXPECT_TRUE(port.texts().first().startsWith(QStringLiteral("1.没有找到软件设置的数据库连接参数")));
    EXPECT_TRUE(runWide().StartupFailed);
}

TEST_F(Startup, ADatabaseErrorReadingTheCompanyGoesToTheHandlerAndEndsStartUp)
{
    // The company table's only page damaged: the file opens, the read fails.
    const int root = t.db().openQuery(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'SYS_COMPANY_TABLE'"))->text(0).toInt();
    const int pageSize = t.db().openQuery(QStringLiteral("PRAGMA page_size"))->text(0).toInt();
    // The connection is closed before the file is overwritten, and the QFile block closes the file
    // before start-up opens it again.
    t.closeConnection();
    {
        QFile f(SqliteDatabase::databaseFilePath(t.dataDirectory()));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(qint64(root - 1) * pageSize));
        f.write(QByteArray(pageSize, '\xa5'));
    }
    StartupSequence startup(options());
    EXPECT_FALSE(startup.run());
    // The message texts joined with '|' are printed if the count is wrong.
    ASSERT_EQ(port.messages().size(), 2) << port.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(port.messages().at(0).text, QStringLiteral("数据库操作错误"));
    EXPECT_EQ(port.messages().at(1).kind, MessageKind::Error);
    EXPECT_TRUE(port.messages().at(1).text.startsWith(QStringLiteral("EDBEngineError:ErrorCode: (")));
    // The second message is an Error whose text starts with the engine-error prefix and includes
    // the damaged-file text.
    EXPECT_TRUE(port.messages().at(1).text.contains(QStringLiteral("数据库文件已损坏"))) << port.texts().join(QLatin1Char('|')).toStdString();
}

// Without the company table the file is refused with a single message, and its bytes are left
// exactly as they were.
TEST_F(Startup, AFileShortOfATableIsNotTakenForTheDatabaseNorWritten)
{
    t.db().execute(QStringLiteral("DROP TABLE SYS_COMPANY_TABLE"));
    t.closeConnection();
    QFile file(SqliteDatabase::databaseFilePath(t.dataDirectory()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    StartupSequence startup(options());
    EXPECT_FALSE(startup.run());
    EXPECT_FALSE(startup.mainForm());
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("数据库打开过程发生错误")});
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

TEST_F(Startup, ASecondCopyIsToldAndAsksTheFirstForward)
{
    // The first copy takes the lock under the program's own title in the fixture's lock folder.
    SingleInstance firstCopy(QStringLiteral("青舟快递单打印系统"), locks.path());
    ASSERT_TRUE(firstCopy.acquire());
    QSignalSpy forward(&firstCopy, &SingleInstance::activationRequested);
    StartupSequence startup(options());
    EXPECT_FALSE(startup.run());
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("程序已经运行")});
    // The request can arrive while run is still processing events, so a signal already counted
    // passes as well as one still awaited.
    EXPECT_TRUE(forward.count() > 0 || forward.wait(3000));
}

TEST_F(Startup, WithoutASystemUserTheFirstRunWindowSignsInTheNewUser)
{
    // Turning every user's SYS_USER to 否 leaves no system user, which is the case that opens the
    // first-run window instead of sign-in.
    t.db().execute(QStringLiteral("UPDATE SYS_USER_TABLE SET SYS_USER = '否'"));
    t.db().execute(QStringLiteral("DELETE FROM SYS_COMPANY_TABLE"));
    test::onNextModal([](QWidget* modal) {
        auto* enrol = qobject_cast<TEnrolForm*>(modal);
        ASSERT_TRUE(enrol);
        enrol->QZEdit1->setText(QStringLiteral("青舟快运"));
        enrol->QZEdit6->setText(QStringLiteral("王小二"));
        enrol->QZEdit7->setText(QStringLiteral("310000"));
        enrol->QZEdit10->setText(QStringLiteral("文三路1号"));
        enrol->QZEdit4->setText(QStringLiteral("0001"));
        enrol->QZEdit5->setText(QStringLiteral("管理员"));
        enrol->QZEdit2->setText(QStringLiteral("secret"));
        enrol->QZEdit3->setText(QStringLiteral("secret"));
        // Set up before F3 is pressed, so it catches the numbering window that the save opens;
        // that window is accepted with its OK button.
        test::onNextModal([](QWidget* numbering) {
            ASSERT_TRUE(qobject_cast<TSetAutoIDForm*>(numbering));
            static_cast<TSetAutoIDForm*>(numbering)->Button_ok->click();
        });
        QTest::keyClick(enrol->QZEdit3, Qt::Key_F3);
    }, 10000);
    port.queueAnswers({false});
    StartupSequence startup(options());
    ASSERT_TRUE(startup.run());
    QApplication::processEvents();
    EXPECT_TRUE(startup.mainForm()->isVisible());
    // The window title is the company name entered in the first-run window, followed by the fixed
    // suffix.
    EXPECT_EQ(startup.mainForm()->windowTitle(), QStringLiteral("青舟快运快递单打印系统"));
    EXPECT_EQ(runWide().CurrentUserId, QStringLiteral("0001"));
    EXPECT_TRUE(runWide().IsSystemUser);
    // Signing in the new user leaves five rows of rights.
    EXPECT_EQ(test::rowsOf(t.db(), QStringLiteral("SELECT COUNT(*) FROM SYS_RIGHT_TABLE")), (QList<QStringList>{{"5"}}));
}

TEST_F(Startup, ClosingTheFirstRunWindowEndsTheProgramAndStoresNothing)
{
    t.db().execute(QStringLiteral("UPDATE SYS_USER_TABLE SET SYS_USER = '否'"));
    test::onNextModal([](QWidget* modal) {
        auto* enrol = qobject_cast<TEnrolForm*>(modal);
        ASSERT_TRUE(enrol);
        enrol->QZEdit1->setText(QStringLiteral("别的公司"));
        // F4 closes the first-run window without saving: run answers false, no message is posted,
        // the fixture's company stays, and no rights are written.
        QTest::keyClick(enrol->QZEdit1, Qt::Key_F4);
    }, 10000);
    StartupSequence startup(options());
    EXPECT_FALSE(startup.run());
    EXPECT_TRUE(port.messages().isEmpty());
    EXPECT_EQ(test::rowsOf(t.db(), QStringLiteral("SELECT COMPANY_NAME FROM SYS_COMPANY_TABLE")),
              (QList<QStringList>{{"青舟商贸"}}));
    EXPECT_EQ(test::rowsOf(t.db(), QStringLiteral("SELECT COUNT(*) FROM SYS_RIGHT_TABLE")), (QList<QStringList>{{"0"}}));
}

} // namespace qz
