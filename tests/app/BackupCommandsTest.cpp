// The backup and restore steps with fake operations and a fixed clock: the
// names, the folders, the order of the steps and every message.

#include "app/BackupCommands.h"
#include "common/Clock.h"
#include "common/MessagePort.h"
#include "common/RecordingMessagePort.h"
#include "common/RunWideValues.h"
#include "data/EngineError.h"
#include "data/RegistryStore.h"
#include "maintenance/BackupLocation.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qz {

namespace {

// Records every message and whether the progress window was still shown
// when it came: it must be taken away before every message.
class ProgressCheckingPort final : public MessagePort {
public:
    // Binds to the fixture's flag by reference, so each change the fake progress operations make
    // is seen; the flag must outlive the port.
    explicit ProgressCheckingPort(const bool& progressShown)
        : m_progressShown(progressShown)
    {
    }
    // Warnings, errors and questions are each counted if they arrive while progress is shown, then
    // passed on to the recording port.
    void showWarning(const QString& caption, const QString& text, WindowHandle owner) override
    {
        note();
        recorded.showWarning(caption, text, owner);
    }
    void showError(const QString& caption, const QString& text) override
    {
        note();
        recorded.showError(caption, text);
    }
    bool askQuestion(const QString& caption, const QString& text) override
    {
        note();
        return recorded.askQuestion(caption, text);
    }
    // Message lists go straight to the recording port and are not checked against the progress
    // window.
    void showMessageList(const QStringList& lines, const QString& fileName) override
    {
        recorded.showMessageList(lines, fileName);
    }

    // Supplies the queued answers to askQuestion and keeps every text for messages().
    RecordingMessagePort recorded;
    int shownOverProgress = 0;

private:
    void note()
    {
        if (m_progressShown)
            ++shownOverProgress;
    }
    const bool& m_progressShown;
};

// The fixed instant every test's clock returns; the names built from it carry only hours and
// minutes, so its seconds never appear.
const QDateTime kNow(QDate(2026, 3, 7), QTime(14, 5, 42));

} // namespace

class BackupSteps : public testing::Test {
protected:
    void SetUp() override
    {
        // Clears the run-wide values so one test never sees what an earlier one left.
        resetRunWideValues();
        // Keeps the old configuration directory for TearDown and points it into this test's
        // temporary folder.
        m_previousConfig = qgetenv("QZ_CONFIG_DIR");
        qputenv("QZ_CONFIG_DIR", dir.filePath(QStringLiteral("config")).toUtf8());
        setClock([] { return kNow; });
        root = dir.filePath(QStringLiteral("root"));
        // The trailing slash matters: archive() and documentCopy() append the file name straight
        // onto this path.
        backups = dir.filePath(QStringLiteral("backups/"));
        QDir().mkpath(root + QStringLiteral("/data"));
        QDir().mkpath(backups);
        runWide().RootDirectory = root;
        runWide().DatabaseDirectory = root + QStringLiteral("/data");
        runWide().SenderCompanyName = QStringLiteral("青舟商贸");
        runWide().CurrentUserId = QStringLiteral("G001");
        runWide().CurrentUserName = QStringLiteral("张三");
        runWide().IsSystemUser = true;
        // The folder chooser logs its call and returns chosenFolder; left empty, it stands for a
        // cancelled choice.
        setBackupFolderChooser([this] {
            log << QStringLiteral("choose folder");
            return chosenFolder;
        });
    }
    void TearDown() override
    {
        // Clears the global hooks and clock, whose lambdas capture this fixture, before the
        // fixture is destroyed.
        setBackupFolderChooser({});
        setClock({});
        qputenv("QZ_CONFIG_DIR", m_previousConfig);
    }

    // Every fake logs its call and returns the matching flag, so a test checks both the order of
    // steps and each failure path.
    BackupOperations operations()
    {
        BackupOperations ops;
        ops.backup = [this](const QString& source, const QString& target) {
            log << QStringLiteral("backup %1 -> %2").arg(source, target);
            return backupSucceeds;
        };
        ops.restore = [this](const QString& archive, const QString& target) {
            log << QStringLiteral("restore %1 -> %2").arg(archive, target);
            return restoreSucceeds;
        };
        // Packing reports failure by throwing EngineError rather than by a return value.
        ops.pack = [this] {
            log << QStringLiteral("pack");
            if (!packSucceeds)
                throw EngineError(EngineErrors::databaseUnavailable(QStringLiteral("disk I/O error")));
        };
        ops.copyFolder = [this](const QString& source, const QString& target) {
            log << QStringLiteral("copy %1 -> %2").arg(source, target);
            return copySucceeds;
        };
        ops.closeDataSets = [this] { log << QStringLiteral("close data sets"); };
        ops.disconnect = [this] { log << QStringLiteral("disconnect"); };
        ops.reconnect = [this] { log << QStringLiteral("reconnect"); };
        // Only starting the progress window is logged; stopping it just clears the flag the port
        // reads.
        ops.startProgress = [this](const QString& caption) {
            log << QStringLiteral("progress ") + caption;
            progressShown = true;
        };
        ops.stopProgress = [this] { progressShown = false; };
        ops.chooseArchive = [this] {
            log << QStringLiteral("choose archive");
            return chosenArchive;
        };
        ops.childWindowsOpen = [this] { return childWindows; };
        ops.startupOfferOff = [this] { return offerOff; };
        return ops;
    }
    QStringList messages() const { return port.recorded.texts(); }
    // Company, the fixed minute and the kind of backup make the name, placed directly in the
    // backups folder.
    QString archive() const { return backups + QStringLiteral("青舟商贸快件记录打印2026-03-07 14.05备份文件"); }
    QString documentCopy() const { return backups + QStringLiteral("青舟商贸快件记录打印2026-03-07 14.05电子文档备份文件"); }
    void makeDocuments() { QDir().mkpath(root + QStringLiteral("/DataFile")); }

    QTemporaryDir dir;
    QString root;
    QString backups;
    QStringList log;
    bool progressShown = false;
    bool backupSucceeds = true;
    bool restoreSucceeds = true;
    bool packSucceeds = true;
    bool copySucceeds = true;
    bool childWindows = false;
    bool offerOff = false;
    QString chosenFolder;
    QString chosenArchive;
    // Declared after progressShown, which it binds to, and before scope, which installs it as the
    // message port for the test and is destroyed before it.
    ProgressCheckingPort port{progressShown};
    ScopedMessagePort scope{port};

private:
    QByteArray m_previousConfig;
};

// Empty company drops the prefix; each slash becomes an underscore so the name stays in the
// folder, and "../x" keeps its dots but cannot climb out without a slash.
TEST(BackupNames, CompanyMinuteAndKindMakeTheNameAndASlashStaysInTheFolder)
{
    const QDateTime morning(QDate(2026, 1, 2), QTime(3, 4, 59));
    struct Case {
        QString company;
        QString archive;
    };
    const QList<Case> cases{
        {QStringLiteral("青舟商贸"), QStringLiteral("/b/青舟商贸快件记录打印2026-01-02 03.04备份文件")},
        {QString(), QStringLiteral("/b/快件记录打印2026-01-02 03.04备份文件")},
        {QStringLiteral("甲/乙/"), QStringLiteral("/b/甲_乙_快件记录打印2026-01-02 03.04备份文件")},
        {QStringLiteral("../x"), QStringLiteral("/b/.._x快件记录打印2026-01-02 03.04备份文件")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(backupFileName(QStringLiteral("/b/"), c.company, morning), c.archive) << c.company.toStdString();
    EXPECT_EQ(documentCopyName(QStringLiteral("/b/"), QStringLiteral("甲/乙"), morning),
              QStringLiteral("/b/甲_乙快件记录打印2026-01-02 03.04电子文档备份文件"));
}

// The one queued yes confirms the stored folder; the menu command closes the data sets before its
// progress window appears.
TEST_F(BackupSteps, TheMenuBackupArchivesIntoTheConfirmedFolderAndNamesTheArchive)
{
    WriteRegistryText(kBackupLocationValue, backups);
    port.recorded.queueAnswers({true});
    BackupCommands commands(operations());
    EXPECT_TRUE(commands.BackupDatabase());
    EXPECT_EQ(log, (QStringList{QStringLiteral("close data sets"), QStringLiteral("progress 正在备份数据....."),
                                QStringLiteral("backup %1 -> %2").arg(runWide().DatabaseDirectory, archive()),
                                QStringLiteral("pack")}));
    // Without a DataFile folder the documents are not asked about.
    EXPECT_EQ(messages(), (QStringList{QStringLiteral("是否备份文件保存到:\r") + backups + QStringLiteral(" ?"),
                                       QStringLiteral("数据库成功备份到：") + archive()}));
    EXPECT_EQ(port.shownOverProgress, 0);
    EXPECT_FALSE(progressShown);
}

// Whether stored with or without a trailing slash, a backup folder equal to the database folder
// sends the archive into the root folder; log[2] is the backup step.
TEST_F(BackupSteps, ABackupFolderThatIsTheDatabaseFolderSendsTheArchiveToTheRootFolder)
{
    for (const QString& stored : {runWide().DatabaseDirectory + QLatin1Char('/'), runWide().DatabaseDirectory}) {
        log.clear();
        port.recorded.clear();
        WriteRegistryText(kBackupLocationValue, stored);
        BackupCommands commands(operations());
        port.recorded.queueAnswers({true});
        EXPECT_TRUE(commands.BackupDatabase());
        ASSERT_EQ(log.size(), 4);
        EXPECT_EQ(log[2], QStringLiteral("backup %1 -> %2/青舟商贸快件记录打印2026-03-07 14.05备份文件")
                              .arg(runWide().DatabaseDirectory, root));
    }
}

// Yes with a working copy ends with the plain success text; a failed copy adds the manual-backup
// hint; no leaves no copy step and the plain success text.
TEST_F(BackupSteps, DocumentsAreCopiedBesideTheArchiveWhenThePersonWantsThem)
{
    makeDocuments();
    WriteRegistryText(kBackupLocationValue, backups);
    const QString success = QStringLiteral("数据库成功备份到：") + archive();
    struct Case {
        bool yes;
        bool copies;
        QString last;
    };
    const QList<Case> cases{
        {true, true, success},
        {true, false,
         success + QStringLiteral("\r\n快件记录打印电子文档需要手工备份,如果要备份快件记录打印电子文档请将软件安装目录下的DataFile目录下的文件复制到其他地方保存起来")},
        // No names the archive, not the document copy.
        {false, true, success},
    };
    for (const Case& c : cases) {
        log.clear();
        port.recorded.clear();
        copySucceeds = c.copies;
        // The first answer confirms the folder, the second answers the question about the
        // documents.
        port.recorded.queueAnswers({true, c.yes});
        BackupCommands commands(operations());
        EXPECT_TRUE(commands.BackupDatabase());
        ASSERT_EQ(messages().size(), 3);
        EXPECT_EQ(messages()[1], QStringLiteral("是否备份电子文件 ?"));
        EXPECT_EQ(messages()[2], c.last);
        EXPECT_EQ(log.contains(QStringLiteral("copy %1/DataFile -> %2").arg(root, documentCopy())), c.yes);
        EXPECT_EQ(port.shownOverProgress, 0);
    }
}

// The packing error follows the archive name after "\n\r"; the command returns false even though
// the archive was written, and skips the documents although DataFile exists.
TEST_F(BackupSteps, APackingFailureNamesTheArchiveAfterLineFeedCarriageReturn)
{
    makeDocuments();
    WriteRegistryText(kBackupLocationValue, backups);
    packSucceeds = false;
    port.recorded.queueAnswers({true});
    BackupCommands commands(operations());
    EXPECT_FALSE(commands.BackupDatabase());
    EXPECT_EQ(messages().last(),
              QStringLiteral("数据库成功备份到：") + archive() + QStringLiteral("\n\r但是数据库整理过程发生错误"));
    // The menu command stops there: no question about the documents.
    EXPECT_EQ(messages().size(), 2);
    EXPECT_EQ(port.shownOverProgress, 0);
}

// A failed archive returns false and the packing step never runs.
TEST_F(BackupSteps, AFailedArchiveIsReportedAndNothingIsPacked)
{
    WriteRegistryText(kBackupLocationValue, backups);
    backupSucceeds = false;
    port.recorded.queueAnswers({true});
    BackupCommands commands(operations());
    EXPECT_FALSE(commands.BackupDatabase());
    EXPECT_EQ(messages().last(), QStringLiteral("数据备份失败"));
    EXPECT_FALSE(log.contains(QStringLiteral("pack")));
    EXPECT_EQ(port.shownOverProgress, 0);
}

// With nothing stored and an empty chooser answer, one message explains there is nowhere to back
// up, and no question is asked first.
TEST_F(BackupSteps, NoUsableFolderBacksNothingUp)
{
    // Nothing stored, the chooser cancelled.
    BackupCommands commands(operations());
    EXPECT_FALSE(commands.BackupDatabase());
    EXPECT_EQ(messages(), QStringList{QStringLiteral("没有指定保存备份文件的位置,不能备份数据")});

    // A stored folder that no longer exists; the menu offers no other.
    port.recorded.clear();
    const QString gone = dir.filePath(QStringLiteral("gone/"));
    WriteRegistryText(kBackupLocationValue, gone);
    port.recorded.queueAnswers({true});
    EXPECT_FALSE(commands.BackupDatabase());
    EXPECT_EQ(messages().last(),
              QStringLiteral("指定保存数据备份文件的路径是:") + gone + QStringLiteral("\n此路径不存在,不能保存数据备份文件"));
    EXPECT_TRUE(log.filter(QStringLiteral("backup")).isEmpty());
    EXPECT_FALSE(log.contains(QStringLiteral("progress 正在备份数据.....")));
}

// The child-window check comes first: each command shows the same warning and no operation is
// logged.
TEST_F(BackupSteps, OpenChildWindowsRefuseBothCommandsBeforeAnythingIsClosed)
{
    childWindows = true;
    BackupCommands commands(operations());
    EXPECT_FALSE(commands.BackupDatabase());
    EXPECT_FALSE(commands.RestoreDatabase());
    EXPECT_EQ(messages(), (QStringList{QStringLiteral("请先关闭其它的窗口"), QStringLiteral("请先关闭其它的窗口")}));
    EXPECT_TRUE(log.isEmpty());
}

// Switched off, nothing is asked; answered no, nothing runs; answered yes, no folder confirmation
// follows, and the progress window comes up before the data sets close, the reverse of the menu
// order.
TEST_F(BackupSteps, TheStartupOfferAsksUnlessSwitchedOffAndBacksUpWithoutConfirmation)
{
    WriteRegistryText(kBackupLocationValue, backups);
    BackupCommands commands(operations());
    offerOff = true;
    commands.StartupBackup();
    EXPECT_TRUE(messages().isEmpty());

    offerOff = false;
    port.recorded.queueAnswers({false});
    commands.StartupBackup();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("是否备份数据 ?")});
    EXPECT_TRUE(log.isEmpty());

    port.recorded.clear();
    port.recorded.queueAnswers({true});
    commands.StartupBackup();
    EXPECT_EQ(messages(), (QStringList{QStringLiteral("是否备份数据 ?"), QStringLiteral("数据库成功备份到：") + archive()}));
    // The data sets close once the progress window is up.
    EXPECT_EQ(log, (QStringList{QStringLiteral("progress 正在备份数据....."), QStringLiteral("close data sets"),
                                QStringLiteral("backup %1 -> %2").arg(runWide().DatabaseDirectory, archive()),
                                QStringLiteral("pack")}));
}

// Unlike the menu command, the startup offer goes on to the documents question after a packing
// failure, and its copy-failure text lacks "快件记录打印" before the second "电子文档".
TEST_F(BackupSteps, TheStartupOfferGoesOnAfterAPackingFailureAndWordsTheCopyFailureItsOwnWay)
{
    makeDocuments();
    WriteRegistryText(kBackupLocationValue, backups);
    packSucceeds = false;
    copySucceeds = false;
    // Answers in turn the backup offer and the documents question.
    port.recorded.queueAnswers({true, true});
    BackupCommands commands(operations());
    commands.StartupBackup();
    const QString success = QStringLiteral("数据库成功备份到：") + archive();
    EXPECT_EQ(messages(),
              (QStringList{QStringLiteral("是否备份数据 ?"), success + QStringLiteral("\n\r但是数据库整理过程发生错误"),
                           QStringLiteral("是否备份电子文件 ?"),
                           success + QStringLiteral("\r\n快件记录打印电子文档需要手工备份,如果要备份电子文档请将软件安装目录下的DataFile目录下的文件复制到其他地方保存起来")}));
    EXPECT_EQ(port.shownOverProgress, 0);
}

// With no folder stored, a yes leads to the warning and the chooser; the chosen folder is stored
// and the archive lands there.
TEST_F(BackupSteps, TheStartupOfferAsksForAFolderAndOffersAnotherForAMissingOne)
{
    chosenFolder = backups;
    port.recorded.queueAnswers({true});
    BackupCommands commands(operations());
    commands.StartupBackup();
    EXPECT_EQ(messages(), (QStringList{QStringLiteral("是否备份数据 ?"), QStringLiteral("必须选择数据备份保存位置"),
                                       QStringLiteral("数据库成功备份到：") + archive()}));
    EXPECT_EQ(ReadRegistryValue(kBackupLocationValue), backups);

    // The stored folder went away: another one is offered, stored and used.
    QDir(backups).removeRecursively();
    const QString other = dir.filePath(QStringLiteral("other/"));
    QDir().mkpath(other);
    chosenFolder = other;
    port.recorded.clear();
    // The first yes answers the backup offer, the second accepts the offer of another folder for
    // the missing one.
    port.recorded.queueAnswers({true, true});
    commands.StartupBackup();
    EXPECT_EQ(messages().last(), QStringLiteral("数据库成功备份到：") + other
                                     + QStringLiteral("青舟商贸快件记录打印2026-03-07 14.05备份文件"));
    EXPECT_EQ(ReadRegistryValue(kBackupLocationValue), other);
}

// The data sets close and the connection drops before the archive is chosen; the progress window
// comes up only after that choice, and reconnecting is the last step.
TEST_F(BackupSteps, ARestoreAsksWithTheFileAndLeavesAPlaceholderUserThatHoldsNoRight)
{
    chosenArchive = backups + QStringLiteral("青舟商贸快件记录打印2026-03-01 08.00备份文件");
    port.recorded.queueAnswers({true});
    BackupCommands commands(operations());
    EXPECT_TRUE(commands.RestoreDatabase());
    EXPECT_EQ(log, (QStringList{QStringLiteral("close data sets"), QStringLiteral("disconnect"),
                                QStringLiteral("choose archive"), QStringLiteral("progress 正在恢复数据....."),
                                QStringLiteral("restore %1 -> %2").arg(chosenArchive, runWide().DatabaseDirectory),
                                QStringLiteral("reconnect")}));
    EXPECT_EQ(messages(),
              (QStringList{QStringLiteral("如果进行恢复操作，备份文件以后进行的数据库操作的数据会丢失，\r\n是否用文件：\"") + chosenArchive
                               + QStringLiteral("\" 恢复数据库 ?"),
                           QStringLiteral("备份的数据库文件已成功恢复,请关闭软件后再打开软件")}));
    // Only the placeholder's length and its equality with the user name are checked, not its
    // content.
    EXPECT_EQ(runWide().CurrentUserId.size(), 12);
    EXPECT_EQ(runWide().CurrentUserId, runWide().CurrentUserName);
    EXPECT_FALSE(runWide().IsSystemUser);
    EXPECT_EQ(port.shownOverProgress, 0);
}

TEST_F(BackupSteps, ACancelledOrFailedRestoreKeepsTheUserAndReconnects)
{
    // chosenArchive is still empty, which the restore takes as a cancelled file dialog: no
    // message, but it still reconnects.
    BackupCommands commands(operations());
    // The file dialog cancelled.
    EXPECT_FALSE(commands.RestoreDatabase());
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(log.last(), QStringLiteral("reconnect"));

    // No to the question.
    log.clear();
    chosenArchive = backups + QStringLiteral("a备份文件");
    port.recorded.queueAnswers({false});
    EXPECT_FALSE(commands.RestoreDatabase());
    EXPECT_TRUE(log.filter(QStringLiteral("restore")).isEmpty());
    EXPECT_EQ(log.last(), QStringLiteral("reconnect"));

    // The restore refused the archive.
    log.clear();
    port.recorded.clear();
    // The archive is now refused; the failure keeps the signed-in user, reconnects and leaves no
    // progress window shown.
    restoreSucceeds = false;
    port.recorded.queueAnswers({true});
    EXPECT_FALSE(commands.RestoreDatabase());
    EXPECT_EQ(messages().last(), QStringLiteral("备份的数据库文件恢复失败"));
    EXPECT_EQ(log.last(), QStringLiteral("reconnect"));
    EXPECT_EQ(runWide().CurrentUserId, QStringLiteral("G001"));
    EXPECT_TRUE(runWide().IsSystemUser);
    EXPECT_FALSE(progressShown);
}

} // namespace qz
