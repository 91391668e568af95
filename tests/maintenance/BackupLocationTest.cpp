// The backup folder routines over the registry value, and the folder copy.

#include "common/MessagePort.h"
#include "common/RecordingMessagePort.h"
#include "data/RegistryStore.h"
#include "maintenance/BackupLocation.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace qz {

using test::writeFile;

namespace {

// Answers "<missing>" when the file cannot be opened, so an absent copy fails with a readable
// value instead of matching an expected empty file.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

// Each test gets its own temporary tree: QZ_CONFIG_DIR is pointed inside it so the registry store
// is private to the test, a backups folder is made, and the folder chooser is replaced by a stub
// that counts its runs and answers chooserAnswer, which is empty (a cancel) unless a test sets it.
class BackupLocation : public testing::Test {
protected:
    void SetUp() override
    {
        // Kept so TearDown can put the variable back for the tests that follow.
        m_previous = qgetenv("QZ_CONFIG_DIR");
        qputenv("QZ_CONFIG_DIR", dir.filePath(QStringLiteral("config")).toUtf8());
        // Ends in '/' because the location routines answer folders with a trailing separator,
        // which the equality checks compare against.
        folder = dir.filePath(QStringLiteral("backups/"));
        QDir().mkpath(folder);
        // The stub captures this, so TearDown must clear it before the fixture is destroyed.
        setBackupFolderChooser([this] {
            ++chooserRuns;
            return chooserAnswer;
        });
    }
    void TearDown() override
    {
        setBackupFolderChooser({});
        qputenv("QZ_CONFIG_DIR", m_previous);
    }
    // "<no key>" keeps a missing value apart from a stored empty string when a check fails.
    QString stored() const { return ReadRegistryValue(kBackupLocationValue).value_or(QStringLiteral("<no key>")); }

    QTemporaryDir dir;
    QString folder;
    QString chooserAnswer;
    int chooserRuns = 0;
    // Records every message shown and answers questions from the queue the test fills.
    RecordingMessagePort port;
    // Declared after port, so it is destroyed first and the port is never left installed after it
    // is gone.
    ScopedMessagePort scope{port};

private:
    QByteArray m_previous;
};

// With confirmation, a stored folder is put as a Question: yes returns it without the chooser, no
// runs the chooser once and stores its answer.
TEST_F(BackupLocation, AStoredFolderIsOfferedAndNoGivesTheChooserWhoseFolderIsStored)
{
    WriteRegistryText(kBackupLocationValue, folder);
    // The single queued answer is the reply to the one question this call asks.
    port.queueAnswers({true});
    EXPECT_EQ(GetBackupLocation(kBackupLocationValue, true), folder);
    ASSERT_EQ(port.messages().size(), 1);
    EXPECT_EQ(port.messages()[0].kind, MessageKind::Question);
    // The whole text is compared, including the "\r" before the folder and " ?" after it.
    EXPECT_EQ(port.messages()[0].text, QStringLiteral("是否备份文件保存到:\r") + folder + QStringLiteral(" ?"));
    EXPECT_EQ(chooserRuns, 0);

    const QString other = dir.filePath(QStringLiteral("other/"));
    chooserAnswer = dir.filePath(QStringLiteral("other"));
    port.queueAnswers({false});
    EXPECT_EQ(GetBackupLocation(kBackupLocationValue, true), other);
    EXPECT_EQ(chooserRuns, 1);
    EXPECT_EQ(stored(), other);
}

// Without confirmation a stored folder is taken silently, and an empty stored value gives one
// notice and, with the chooser cancelled, no folder.
TEST_F(BackupLocation, WithoutConfirmationAStoredFolderIsTakenAndAMissingOneIsAskedFor)
{
    WriteRegistryText(kBackupLocationValue, folder);
    EXPECT_EQ(GetBackupLocation(kBackupLocationValue, false), folder);
    EXPECT_TRUE(port.messages().isEmpty());

    WriteRegistryText(kBackupLocationValue, QString());
    // A cancelled chooser gives no folder and keeps the store empty.
    EXPECT_EQ(GetBackupLocation(kBackupLocationValue, false), QString());
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("必须选择数据备份保存位置")});
    EXPECT_EQ(stored(), QString());

    // With confirmation nothing stored goes straight to the chooser.
    port.clear();
    // With confirmation and nothing stored no question is asked; the chooser answer is returned
    // and stored.
    chooserAnswer = folder;
    EXPECT_EQ(GetBackupLocation(kBackupLocationValue, true), folder);
    EXPECT_TRUE(port.messages().isEmpty());
    EXPECT_EQ(stored(), folder);
}

// Pointing the config directory at a folder without write permission makes the store unreadable;
// the call then gives its own notice, no folder and no chooser run.
TEST_F(BackupLocation, AStoreThatCannotBeReadGivesItsOwnMessageAndNoFolder)
{
    // Permissions do not stop root, so the test cannot provoke the failure there.
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes everywhere";
    const QString locked = dir.filePath(QStringLiteral("locked"));
    QDir().mkpath(locked);
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    qputenv("QZ_CONFIG_DIR", locked.toUtf8());
    EXPECT_EQ(GetBackupLocation(kBackupLocationValue, true), QString());
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("数据备份保存位置读取错误")});
    EXPECT_EQ(chooserRuns, 0);
    // Write permission is restored so the temporary folder can be removed.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// With confirm false the answer is the folder part of an existing path: a folder with '/' is
// itself, a file name after it is dropped, and a path without a trailing '/' is taken as a file,
// so for dir.path() "/tmp/abc" the answer is "/tmp/". No message is shown.
TEST_F(BackupLocation, CheckAnswersTheFolderPartOfAPathThatExists)
{
    struct Case {
        QString path;
        QString expected;
    };
    const QList<Case> cases{
        {folder, folder},
        {folder + QStringLiteral("name备份文件"), folder},
        {dir.path(), dir.path().section(QLatin1Char('/'), 0, -2) + QLatin1Char('/')},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckBackupLocation(kBackupLocationValue, c.path, false), c.expected) << c.path.toStdString();
    EXPECT_TRUE(port.messages().isEmpty());
}

// A missing folder without confirm gives a notice and no folder; with confirm, no gives a second
// notice without running the chooser, yes stores and returns the chosen folder, and a chosen
// folder that is also missing is refused.
TEST_F(BackupLocation, AMissingFolderIsRefusedOrAnotherIsChosenStoredAndCheckedAgain)
{
    const QString missing = dir.filePath(QStringLiteral("gone/"));
    // The shared first part of every message naming the missing path, ending in a newline.
    const QString shown = QStringLiteral("指定保存数据备份文件的路径是:") + missing + QLatin1Char('\n');

    EXPECT_EQ(CheckBackupLocation(kBackupLocationValue, missing, false), QString());
    EXPECT_EQ(port.texts(), QStringList{shown + QStringLiteral("此路径不存在,不能保存数据备份文件")});

    port.clear();
    port.queueAnswers({false});
    EXPECT_EQ(CheckBackupLocation(kBackupLocationValue, missing, true), QString());
    // The question, then the notice that no new folder was given.
    EXPECT_EQ(port.texts(), (QStringList{shown + QStringLiteral("此路径不存在,是否选择新的保存数据备份文件的路径 ?"),
                                         QStringLiteral("没有指定新的保存数据备份文件的路径\n不能备份数据")}));
    EXPECT_EQ(chooserRuns, 0);

    port.clear();
    port.queueAnswers({true});
    chooserAnswer = folder;
    EXPECT_EQ(CheckBackupLocation(kBackupLocationValue, missing, true), folder);
    EXPECT_EQ(stored(), folder);

    // A chosen folder that vanished before the check is refused as well.
    port.clear();
    port.queueAnswers({true});
    chooserAnswer = missing;
    EXPECT_EQ(CheckBackupLocation(kBackupLocationValue, missing, true), QString());
    // Only the last message is checked, since earlier ones depend on the question asked first.
    EXPECT_EQ(port.texts().last(),
              QStringLiteral("选择的保存数据备份文件的路径是:") + missing + QStringLiteral("\n此路径不存在,不能保存数据备份文件"));
}

// The target already holds a longer file of the same name, so a copy that did not replace it
// entirely would leave trailing bytes; the source also has a 70000-byte file in a nested non-ASCII
// folder and an empty file.
TEST_F(BackupLocation, CopyFolderCopiesTheWholeTreeOverAnEarlierCopy)
{
    const QString source = dir.filePath(QStringLiteral("root/DataFile"));
    writeFile(source + QStringLiteral("/A260307093000"), "document");
    writeFile(source + QStringLiteral("/sub/深/B260307093001"), QByteArray(70000, 'x'));
    writeFile(source + QStringLiteral("/empty"), QByteArray());
    const QString target = dir.filePath(QStringLiteral("backups/公司快件记录打印2026-03-07 09.30电子文档备份文件"));
    writeFile(target + QStringLiteral("/A260307093000"), "older and longer text");

    ASSERT_TRUE(CopyFolder(source, target));
    EXPECT_EQ(readFile(target + QStringLiteral("/A260307093000")), QByteArray("document"));
    EXPECT_EQ(readFile(target + QStringLiteral("/sub/深/B260307093001")), QByteArray(70000, 'x'));
    EXPECT_EQ(readFile(target + QStringLiteral("/empty")), QByteArray());
    EXPECT_TRUE(port.messages().isEmpty());
}

// Three failures: a source that does not exist, a target that is a plain file, and a target under
// a folder without write permission (skipped for root).
TEST_F(BackupLocation, CopyFolderAnswersFailure)
{
    EXPECT_FALSE(CopyFolder(dir.filePath(QStringLiteral("no-such")), dir.filePath(QStringLiteral("t"))));
    // A target that is a file cannot become a folder.
    const QString source = dir.filePath(QStringLiteral("src"));
    writeFile(source + QStringLiteral("/a"), "a");
    writeFile(dir.filePath(QStringLiteral("plain")), "file");
    EXPECT_FALSE(CopyFolder(source, dir.filePath(QStringLiteral("plain"))));
    if (geteuid() != 0) {
        const QString locked = dir.filePath(QStringLiteral("locked"));
        QDir().mkpath(locked);
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
        EXPECT_FALSE(CopyFolder(source, locked + QStringLiteral("/copy")));
        // Restored so the temporary folder can be removed.
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

} // namespace qz
