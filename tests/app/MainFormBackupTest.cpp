// The main window's "数据备份", "数据恢复" and the start-up offer, clicked as
// a person would, with a fixed clock: the archive's name and folder, the
// guards, the busy state, and the rights after a restore.

#include "app/BackupCommands.h"
#include "app/DMUnit.h"
#include "app/MainFormUnit.h"
#include "common/Clock.h"
#include "common/MessagePort.h"
#include "common/RecordingMessagePort.h"
#include "common/RunWideValues.h"
#include "data/AliasConfig.h"
#include "data/Database.h"
#include "data/EngineError.h"
#include "data/QZQueryUnit.h"
#include "data/RegistryStore.h"
#include "data/SettingsTable.h"
#include "data/SqliteDatabase.h"
#include "data/UserRightsUnit.h"
#include "forms/FormButtons.h"
#include "forms/QZMainUnit.h"
#include "forms/QZThreadUnit.h"
#include "forms/TQZThreadFormUnit.h"
#include "maintenance/BackupLocation.h"
#include "support/ModalWindows.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace qz {

using namespace qz::test;

namespace {

// The name joins the company, a fixed phrase, the clock's day and its hour and minute written as
// 14.05, then a suffix; the clock's 30 seconds are left out, so two backups in the same minute
// share a name.
const QString kArchiveName = QStringLiteral("青舟商贸快件记录打印2026-03-07 14.05备份文件");

QStringList filesIn(const QString& folder)
{
    // Folders are listed too and names are sorted, so a stray folder shows up and comparisons do
    // not depend on listing order.
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// G001 gets four WriteRight entries with "ZEdezaDareVeda"; the first test relies on G003 lacking
// the backup and restore rights.
class MainWindowBackup : public testing::Test {
protected:
    void SetUp() override
    {
        resetRunWideValues();
        qputenv("QZ_CONFIG_DIR", t.configDirectory().toUtf8());
        setClock([] { return QDateTime(QDate(2026, 3, 7), QTime(14, 5, 30)); });
        ASSERT_TRUE(writeAlias(QStringLiteral("razoVavu"), t.dataDirectory()));
        insertSampleUsers(t.db());
        t.db().execute(QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, COMPANY_NAME) VALUES ('000001', '青舟商贸')"));
        for (int program : {1, 2})
            ASSERT_TRUE(WriteRight(t.db(), QStringLiteral("ZEdezaDareVeda"), QStringLiteral("G001"), 2,
                                   QStringLiteral("是"), 3, program));
        ASSERT_TRUE(WriteRight(t.db(), QStringLiteral("ZEdezaDareVeda"), QStringLiteral("G001"), 1,
                               QStringLiteral("是"), 0, 1));
        ASSERT_TRUE(WriteRight(t.db(), QStringLiteral("ZEdezaDareVeda"), QStringLiteral("G001"), 1,
                               QStringLiteral("是"), 3, 1));
        // With the automatic offer switched off, opening the form asks nothing; the start-up test
        // turns it back on.
        ASSERT_TRUE(WriteSetting(t.db(), kSettingNoAutoBackup, QStringLiteral("是")));
        addRecord(t.db(), QStringLiteral("260307090000"), QStringLiteral("收货人甲"));
        runWide().CurrentUserId = QStringLiteral("G001");
        runWide().CurrentUserName = QStringLiteral("张三");
        runWide().IsSystemUser = true;
        // The tests' own connection would keep the restore from replacing the file.
        t.closeConnection();
        // The trailing slash lets backups + kArchiveName form a path directly.
        backups = QDir(t.root()).filePath(QStringLiteral("backups/"));
        QDir().mkpath(backups);
    }
    void TearDown() override
    {
        form.reset();
        dm.reset();
        setClock({});
    }
    static void addRecord(Database& db, const QString& id, const QString& name)
    {
        db.execute(QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_NAME, STATUS, CREATE_DATE) "
                                  "VALUES ('%1', '%2', '未打单', '03/07/2026')")
                       .arg(id, name));
    }
    void open()
    {
        dm = std::make_unique<TDM>(QStringLiteral("razoVavu"));
        form = std::make_unique<TMainForm>(*dm, locks.path());
        form->show();
        QApplication::processEvents();
        // Selecting the first node loads the list, so Query holds the record added in SetUp.
        form->selectNode(0);
    }
    QStringList recordNames()
    {
        QStringList names;
        // Reads go through dm's connection, since the test's own connection was closed in SetUp.
        auto set = dm->MainDatabase().openQuery(QStringLiteral("SELECT CLIENT_NAME FROM QZ_CLIENT_TABLE ORDER BY CLIENT_RECORD_ID"));
        for (bool row = set->first(); row; row = set->next())
            names << set->text(QStringLiteral("CLIENT_NAME"));
        return names;
    }
    // The folder stored under kBackupLocationValue is the one the backup proposes and writes to.
    void storeBackupFolder(const QString& folder) { WriteRegistryText(kBackupLocationValue, folder); }
    // Picks `file` in the restore's file dialog once it comes up.
    void pickInFileDialog(const QString& file)
    {
        // The checks run inside the dialog: it must ask for one existing file with an all-files
        // filter, then the absolute path is typed into the name field and Return accepts it as a
        // person would.
        onNextModal([file](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_TRUE(dialog) << modal->metaObject()->className();
            EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
            EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("所有文件 (*)")});
            dialog->selectFile(file);
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_TRUE(name);
            name->setText(QFileInfo(file).absoluteFilePath());
            QTest::keyClick(name, Qt::Key_Return);
        });
    }

    TestDatabase t;
    QTemporaryDir locks;
    QString backups;
    RecordingMessagePort port;
    ScopedMessagePort scope{port};
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TMainForm> form;
};

TEST_F(MainWindowBackup, WithoutTheRightOrWithChildWindowsOpenNothingRuns)
{
    // G003 lacks both rights, so each command refuses, the first refusal is owned by the main
    // form, and nothing is written.
    runWide().CurrentUserId = QStringLiteral("G003");
    open();
    QTest::mouseClick(form->button_Back, Qt::LeftButton);
    form->N_Restore->trigger();
    QApplication::processEvents();
    EXPECT_EQ(port.texts(), (QStringList{QStringLiteral("您没有在程序\"数据备份\"中的权限"),
                                         QStringLiteral("您没有在程序\"数据恢复\"中的权限")}));
    EXPECT_EQ(port.messages()[0].owner, WindowHandle(form.get()));
    EXPECT_TRUE(filesIn(backups).isEmpty());

    runWide().CurrentUserId = QStringLiteral("G001");
    port.clear();
    // The password command leaves a child window open, so the backup refuses with the
    // close-other-windows message.
    form->N_Password->trigger();
    QApplication::processEvents();
    form->N_Backup->trigger();
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("请先关闭其它的窗口")});
}

TEST_F(MainWindowBackup, TheBackupButtonArchivesIntoTheRootFolderWhenTheDatabaseFolderIsChosen)
{
    // A DataFile folder makes the backup also ask about the electronic files.
    QDir().mkpath(QDir(t.root()).filePath(QStringLiteral("DataFile")));
    // The chosen folder is the database folder itself; the archive must land in the root folder
    // instead.
    storeBackupFolder(t.dataDirectory());
    open();
    // While the archive is written the list is hidden behind PanelBack and
    // other commands are refused.
    bool busyWhileWriting = false;
    QString panelWhileWriting;
    // The real backup is wrapped to sample the busy state and PanelBack's text mid-write, then
    // called so the archive is still written.
    const auto realBackup = form->BackupOps.backup;
    form->BackupOps.backup = [&](const QString& source, const QString& target) {
        busyWhileWriting = form->QZMain->busy();
        panelWhileWriting = form->PanelBack->isVisible() ? form->PanelBack->text() : QString();
        return realBackup(source, target);
    };
    // The first yes confirms the folder; false declines backing up the electronic files.
    port.queueAnswers({true, false});
    QTest::mouseClick(form->button_Back, Qt::LeftButton);

    const QString archive = QDir(t.root()).filePath(kArchiveName);
    EXPECT_EQ(port.texts(), (QStringList{QStringLiteral("是否备份文件保存到:\r") + t.dataDirectory() + QStringLiteral(" ?"),
                                         QStringLiteral("是否备份电子文件 ?"),
                                         QStringLiteral("数据库成功备份到：") + archive}));
    EXPECT_TRUE(QFileInfo(archive).isFile());
    EXPECT_FALSE(filesIn(t.dataDirectory()).contains(kArchiveName));
    EXPECT_TRUE(busyWhileWriting);
    EXPECT_EQ(panelWhileWriting, QStringLiteral("数据备份"));
    EXPECT_FALSE(form->QZMain->busy());
    EXPECT_FALSE(form->PanelBack->isVisible());
    // After the backup the list is reopened and shows its one record again.
    EXPECT_TRUE(form->Query->isOpen());
    EXPECT_EQ(form->Query->recordCount(), 1);
}

TEST_F(MainWindowBackup, ASecondBackupInTheSameMinuteReplacesTheFirstAndNoDataFileMeansNoQuestion)
{
    storeBackupFolder(backups);
    open();
    // One answer suffices because no DataFile folder exists, so the electronic-files question is
    // not asked.
    port.queueAnswers({true});
    form->N_Backup->trigger();
    const QString archive = backups + kArchiveName;
    const qint64 firstSize = QFileInfo(archive).size();
    ASSERT_GT(firstSize, 0);

    // 300 more rows make the second archive's size differ; each id is the fixed prefix plus i
    // padded to five digits, so i = 7 gives 00007.
    for (int i = 0; i < 300; ++i)
        addRecord(dm->MainDatabase(), QStringLiteral("2603071%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("收货人乙"));
    port.clear();
    port.queueAnswers({true});
    form->N_Backup->trigger();
    EXPECT_EQ(port.texts(), (QStringList{QStringLiteral("是否备份文件保存到:\r") + backups + QStringLiteral(" ?"),
                                         QStringLiteral("数据库成功备份到：") + archive}));
    // Same minute, same name: the second archive replaces the first instead of adding a file.
    EXPECT_EQ(filesIn(backups), QStringList{kArchiveName});
    EXPECT_NE(QFileInfo(archive).size(), firstSize);
}

TEST_F(MainWindowBackup, APackingFailureNamesTheArchiveThatWasWritten)
{
    storeBackupFolder(backups);
    open();
    // The pack step throws after the archive is written; the message must still name it, append
    // the packing-error note, and leave the form not busy.
    form->BackupOps.pack = [] { throw EngineError(EngineErrors::databaseUnavailable(QStringLiteral("database is locked"))); };
    port.queueAnswers({true});
    form->N_Backup->trigger();
    EXPECT_EQ(port.texts().last(), QStringLiteral("数据库成功备份到：") + backups + kArchiveName
                                       + QStringLiteral("\n\r但是数据库整理过程发生错误"));
    EXPECT_TRUE(QFileInfo(backups + kArchiveName).isFile());
    EXPECT_FALSE(form->QZMain->busy());
}

TEST_F(MainWindowBackup, BackupThenRestoreFromTheMenuBringsTheRecordsBackAndLeavesNoRight)
{
    storeBackupFolder(backups);
    open();
    port.queueAnswers({true});
    form->N_Backup->trigger();
    const QString archive = backups + kArchiveName;
    ASSERT_TRUE(QFileInfo(archive).isFile()) << port.texts().join(QLatin1Char('|')).toStdString();

    // Added after the backup, this record must be gone once the archive is restored.
    addRecord(dm->MainDatabase(), QStringLiteral("260307150000"), QStringLiteral("收货人乙"));
    // Closing and reloading the node makes the list show both records before the restore.
    form->Query->CloseQuery();
    form->LoadNode();
    ASSERT_EQ(form->Query->recordCount(), 2);

    port.clear();
    port.queueAnswers({true});
    // The dialog handler is armed first because triggering the restore blocks inside the modal
    // file dialog.
    pickInFileDialog(archive);
    form->N_Restore->trigger();
    ASSERT_EQ(port.texts(),
              (QStringList{QStringLiteral("如果进行恢复操作，备份文件以后进行的数据库操作的数据会丢失，\r\n是否用文件：\"") + archive
                               + QStringLiteral("\" 恢复数据库 ?"),
                           QStringLiteral("备份的数据库文件已成功恢复,请关闭软件后再打开软件")}));
    EXPECT_EQ(recordNames(), QStringList{QStringLiteral("收货人甲")});
    EXPECT_EQ(form->Query->recordCount(), 1);
    EXPECT_FALSE(form->QZMain->busy());

    // Until the next start no right holds, for any command.
    EXPECT_FALSE(form->button_add->isEnabled());
    EXPECT_FALSE(form->button_print->isEnabled());
    // One refusal per command below, in trigger order; the last, from ToolButton1, shows that even
    // the system-user check now fails.
    const QStringList refusals{
        QStringLiteral("您没有在程序\"数据备份\"中的权限"), QStringLiteral("您没有在程序\"数据恢复\"中的权限"),
        QStringLiteral("您没有在程序\"用户管理\"中的权限"), QStringLiteral("您没有在程序\"数据修复\"中的权限"),
        QStringLiteral("您没有在程序\"发件人资料录入编辑\"中的权限"), QStringLiteral("只有系统管理员才能设置")};
    port.clear();
    form->N_Backup->trigger();
    form->N_Restore->trigger();
    form->N_User->trigger();
    form->N_Rebuild->trigger();
    form->N_Company->trigger();
    QTest::mouseClick(form->ToolButton1, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(port.texts(), refusals);
}

TEST_F(MainWindowBackup, ACancelledRestoreChangesNothingAndTheListComesBack)
{
    open();
    // Closing the file dialog cancels the restore: no message, the list stays, and the user and
    // rights are unchanged.
    onNextModal([](QWidget* modal) { modal->close(); });
    form->N_Restore->trigger();
    EXPECT_TRUE(port.texts().isEmpty()) << port.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(form->Query->recordCount(), 1);
    EXPECT_EQ(runWide().CurrentUserId, QStringLiteral("G001"));
    EXPECT_TRUE(form->button_add->isEnabled());
}

TEST_F(MainWindowBackup, TheStartupOfferAsksOnlyWhenNotSwitchedOff)
{
    storeBackupFolder(backups);
    dm = std::make_unique<TDM>(QStringLiteral("razoVavu"));
    form = std::make_unique<TMainForm>(*dm, locks.path());
    // The start-up hook is wired to the offer; with the setting left at "是" from SetUp, showing
    // the form asks nothing.
    form->OnStartupBackup = [this] { form->StartupBackupOffer(); };
    form->show();
    QApplication::processEvents();
    EXPECT_TRUE(port.texts().isEmpty());

    // With the setting changed to "否", a direct call asks, and the single yes runs a backup; no
    // DataFile folder means no second question.
    ASSERT_TRUE(WriteSetting(dm->MainDatabase(), kSettingNoAutoBackup, QStringLiteral("否")));
    port.queueAnswers({true});
    form->StartupBackupOffer();
    EXPECT_EQ(port.texts(), (QStringList{QStringLiteral("是否备份数据 ?"),
                                         QStringLiteral("数据库成功备份到：") + backups + kArchiveName}));
    EXPECT_TRUE(QFileInfo(backups + kArchiveName).isFile());
}

// Run under Xvfb with QZ_SHOT_DIR set: a picture of the main window with a
// backup under way, taken from inside the archive's progress report.
TEST_F(MainWindowBackup, ScreenshotOfABackupInProgress)
{
    const QString shots = qEnvironmentVariable("QZ_SHOT_DIR");
    // Grabbing the screen needs a real display, so the offscreen platform and a missing shot
    // folder skip the test.
    if (shots.isEmpty() || QGuiApplication::platformName() == QLatin1String("offscreen"))
        GTEST_SKIP() << "needs a display and QZ_SHOT_DIR";
    storeBackupFolder(backups);
    open();
    form->showMaximized();
    QTest::qWait(300);
    bool taken = false;
    const auto realBackup = form->BackupOps.backup;
    // The shot is taken from inside the backup so the busy state is on screen; qWait processes
    // events first so the window repaints.
    form->BackupOps.backup = [&](const QString& source, const QString& target) {
        QTest::qWait(500);
        const QPixmap shot = form->screen()->grabWindow(0);
        taken = shot.save(QDir(shots).filePath(QStringLiteral("backup-in-progress.png")));
        return realBackup(source, target);
    };
    port.queueAnswers({true});
    form->N_Backup->trigger();
    EXPECT_TRUE(taken);
}

} // namespace qz
