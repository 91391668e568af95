// The repair window driven as a person: what it shows, cancelling the
// folder choice (nothing copied, nothing repaired, the connection kept), a
// repair of an overwritten index after the safety copy, and a repair whose
// losses come up in the message list.

#include "maintenance/DamagedDatabase.h"

#include "common/Clock.h"
#include "common/RecordingMessagePort.h"
#include "common/RunWideValues.h"
#include "data/SqliteDatabase.h"
#include "forms/OpenDirDialogUnit.h"
#include "forms/OpenDirFormUnit.h"
#include "maintenance/DataRebuildFormUnit.h"

#include "support/ModalWindows.h"
#include "support/TestDatabase.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace qz {
namespace {

using namespace qz::test;

// Sorted by key, so a comparison of rows before and after a repair does not depend on scan order.
const QString kAllRecords = QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE ORDER BY CLIENT_RECORD_ID");
const QString kBeforeCopy = QStringLiteral("修复前需要备份一下数据库文件,请选择保存备份文件的位置");

// Empty when the file cannot be read; used to prove the database file is byte for byte unchanged
// after a cancelled or failed repair.
QByteArray fileHash(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                          : QByteArray();
}

// The clock is fixed at 2026-03-07 09:05 so the safety copy's name is known in advance, the
// run-wide values point at the test database, and 2000 records are written and snapshotted before
// any damage.
class RebuildWindow : public testing::Test {
protected:
    void SetUp() override
    {
        // Every test copies into this folder, so it must exist before anything else is set up.
        ASSERT_TRUE(chosen.isValid());
        setClock([] { return QDateTime(QDate(2026, 3, 7), QTime(9, 5)); });
        runWide().DatabaseDirectory = t.dataDirectory();
        runWide().IsSystemUser = true;
        fillClientRecords(t.db(), 2000);
        before = rowsOf(t.db(), kAllRecords);
    }
    void TearDown() override
    {
        // The QPointer is null if the window was already deleted, so it is deleted only while
        // alive.
        if (form)
            delete form.data();
        // Restores the clock for later tests.
        setClock({});
    }

    QString databaseFile() const { return SqliteDatabase::databaseFilePath(t.dataDirectory()); }

    // Overwrites pages of the closed file, then opens the window on a
    // connection to it as the main window would.
    void damageAndOpen(const QList<int>& pages)
    {
        // The overwrite must hit a file that no open connection is holding.
        t.closeConnection();
        for (int page : pages)
            overwritePage(databaseFile(), page, '\xAB');
        // main plays the main window's connection; the callbacks record each event and drop or
        // reopen it, so a test can check that the window releases the connection before repairing
        // and reopens it after.
        main = std::make_unique<SqliteDatabase>(t.dataDirectory());
        form = new TDataRebuildForm(*main);
        form->OnDisconnect = [this] {
            events.append(QStringLiteral("disconnect"));
            main.reset();
        };
        form->OnReconnect = [this] {
            events.append(QStringLiteral("reconnect"));
            main = std::make_unique<SqliteDatabase>(t.dataDirectory());
        };
        form->show();
        QApplication::setActiveWindow(form);
        // The window must be active for the clicks and its modal chooser to reach it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }

    // Presses "修复"; the folder chooser then confirms `folder`, or is
    // closed when it is empty.
    void pressRepair(const QString& folder)
    {
        // Registered before the click, since the chooser opens modally inside the click and the
        // handler must act on it there.
        onNextModal([folder](QWidget* modal) {
            auto* chooser = qobject_cast<TDirOpenForm*>(modal);
            ASSERT_TRUE(chooser);
            if (folder.isEmpty()) {
                QTest::mouseClick(chooser->button_close, Qt::LeftButton);
                return;
            }
            chooser->selectFolder(folder);
            QTest::mouseClick(chooser->button_ok, Qt::LeftButton);
        });
        QTest::mouseClick(form->Button_ok, Qt::LeftButton);
    }

    QString safetyCopy() const
    {
        // The name comes from the fixed clock time, inside the chosen folder.
        return QDir(chosen.path()).filePath(QStringLiteral("快递单打印系统数据修复前2026-03-07 09.05备份文件"));
    }

    TestDatabase t;
    QTemporaryDir chosen;
    RecordingMessagePort port;
    ScopedMessagePort scope{port};
    std::unique_ptr<SqliteDatabase> main;
    QPointer<TDataRebuildForm> form;
    QList<QStringList> before;
    QStringList events;
};

// Closing the chooser leaves only the prompt: no disconnect, connection still open, nothing
// copied, file unchanged and the window still shown.
TEST_F(RebuildWindow, CancellingTheFolderChoiceRepairsNothing)
{
    // Damages the root page of the table's first index.
    const int indexRoot = rootPageOf(t.sqlite(), indexesOf(t.sqlite(), QStringLiteral("QZ_CLIENT_TABLE")).first());
    damageAndOpen({indexRoot});
    EXPECT_EQ(form->windowTitle(), QStringLiteral("数据修复管理窗口"));
    EXPECT_EQ(form->HelpContext, 30);
    EXPECT_TRUE(form->Label1->isVisible());
    EXPECT_TRUE(form->Label1->text().startsWith(QStringLiteral("如果数据库文件损坏，可在此按修复按钮修复数据")));
    EXPECT_FALSE(form->Label2->isVisible());
    EXPECT_FALSE(form->PBProgressBar->isVisible());
    EXPECT_EQ(form->Button_ok->text(), QStringLiteral("修复"));
    EXPECT_EQ(form->Button_Close->text(), QStringLiteral("关闭"));
    const QByteArray hash = fileHash(databaseFile());

    pressRepair(QString());

    EXPECT_EQ(port.texts(), QStringList{kBeforeCopy});
    EXPECT_TRUE(events.isEmpty());
    ASSERT_TRUE(main && main->isOpen());
    EXPECT_TRUE(QDir(chosen.path()).isEmpty());
    EXPECT_EQ(fileHash(databaseFile()), hash);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->Label1->isVisible());
}

// After a successful repair the messages are the prompt, the copy's path and the completion
// notice, the connection is dropped and reopened in that order, and every row is back intact.
TEST_F(RebuildWindow, RepairsAnOverwrittenIndexAfterTheSafetyCopy)
{
    const QStringList indexes = indexesOf(t.sqlite(), QStringLiteral("QZ_CLIENT_TABLE"));
    // Both the first and last index lose their root page.
    damageAndOpen({rootPageOf(t.sqlite(), indexes.first()), rootPageOf(t.sqlite(), indexes.last())});

    pressRepair(chosen.path());

    EXPECT_EQ(port.texts(), (QStringList{kBeforeCopy, QStringLiteral("数据库文件成功备份到：") + safetyCopy(),
                                         QStringLiteral("数据库文件修复完成")}));
    EXPECT_EQ(events, (QStringList{QStringLiteral("disconnect"), QStringLiteral("reconnect")}));
    ASSERT_TRUE(main);
    EXPECT_EQ(integrityOf(*main), QStringList{QStringLiteral("ok")});
    EXPECT_EQ(rowsOf(*main, kAllRecords), before);
    // The safety copy is the database as it was before the repair.
    SqliteDatabase copied(safetyCopy(), SqliteDatabase::kDefaultBusyTimeoutMs, SqliteDatabase::Access::ReadOnly);
    // Opened read-only so the check cannot change it; its failed integrity check shows the copy
    // was taken before the repair.
    EXPECT_NE(integrityOf(copied), QStringList{QStringLiteral("ok")});
    EXPECT_TRUE(form->Label1->isVisible());
    EXPECT_FALSE(form->PBProgressBar->isVisible());
    // No wait cursor may be left behind.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(RebuildWindow, AFailedSafetyCopyRepairsNothing)
{
    const int indexRoot = rootPageOf(t.sqlite(), indexesOf(t.sqlite(), QStringLiteral("QZ_CLIENT_TABLE")).first());
    // A pipe in the database folder cannot be copied.
    const QString pipe = QDir(t.dataDirectory()).filePath(QStringLiteral("pipe"));
    // A FIFO in the database folder makes the folder copy fail; the window then reports failure,
    // never disconnects, leaves nothing in the chosen folder and leaves the file unchanged.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    damageAndOpen({indexRoot});
    const QByteArray hash = fileHash(databaseFile());

    pressRepair(chosen.path());

    EXPECT_EQ(port.texts(), (QStringList{kBeforeCopy, QStringLiteral("数据库文件备份失败")}));
    EXPECT_TRUE(events.isEmpty());
    EXPECT_TRUE(QDir(chosen.path()).isEmpty());
    EXPECT_EQ(fileHash(databaseFile()), hash);
}

// A damaged table leaf loses rows, so the third message is a MessageList whose text starts with
// the table's damage line and ends with the 51-dash separator.
TEST_F(RebuildWindow, LossesComeUpInTheMessageList)
{
    const QList<int> leaves = leafPagesOf(t.sqlite(), QStringLiteral("QZ_CLIENT_TABLE"));
    damageAndOpen({leaves.at(leaves.size() / 2)});

    pressRepair(chosen.path());

    ASSERT_EQ(port.messages().size(), 3);
    const RecordedMessage& list = port.messages().last();
    EXPECT_EQ(list.kind, MessageKind::MessageList);
    EXPECT_TRUE(list.text.startsWith(QStringLiteral("QZ_CLIENT_TABLE 数据文件损坏")));
    EXPECT_TRUE(list.text.endsWith(QString(51, QLatin1Char('-'))));
    ASSERT_TRUE(main);
    EXPECT_EQ(integrityOf(*main), QStringList{QStringLiteral("ok")});
}

} // namespace
} // namespace qz
