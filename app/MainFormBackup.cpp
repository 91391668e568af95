#include "app/MainFormUnit.h"

#include "app/BackupCommands.h"
#include "app/DMUnit.h"
#include "common/MessageRoutines.h"
#include "common/RunWideValues.h"
#include "data/Database.h"
#include "data/QZQueryUnit.h"
#include "data/RegistryStore.h"
#include "data/ServerAddress.h"
#include "data/SettingsTable.h"
#include "forms/OpenDirDialogUnit.h"
#include "forms/QZMainUnit.h"
#include "forms/QZThreadUnit.h"
#include "maintenance/BackupLocation.h"
#include "maintenance/DatabaseRestore.h"
#include "maintenance/QZPackTableUnit.h"
#include "maintenance/QZbackupUnit.h"

#include <QElapsedTimer>
#include <QFileDialog>

#include <memory>

// The real pieces behind the main window's backup and restore commands.

namespace qz {

namespace {

// The restore's file dialog: archives carry no extension, so every file shows.
QString chooseArchiveFile(QWidget* parent)
{
    QFileDialog dialog(parent);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilter(QStringLiteral("所有文件 (*)"));
    dialog.setFilter(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // The dialog of our own, so that it looks the same everywhere and tests can work it.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setObjectName(QStringLiteral("RestoreFileDialog"));
    const QString backupFolder = ReadRegistryValue(kBackupLocationValue).value_or(QString());
    if (!backupFolder.isEmpty() && QFileInfo(backupFolder).isDir())
        dialog.setDirectory(backupFolder);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

// Keeps the window alive while an archive is written or read: pending
// events are processed after a chunk, at most every 50 ms so that painting
// does not slow the work.
std::function<void(qint64, qint64)> pumpEvents(TQZThread* progress)
{
    auto sincePump = std::make_shared<QElapsedTimer>();
    sincePump->start();
    return [progress, sincePump](qint64, qint64) {
        if (sincePump->elapsed() < 50)
            return;
        progress->Stopped();
        sincePump->restart();
    };
}

} // namespace

BackupOperations TMainForm::realBackupOperations()
{
    BackupOperations ops;
    ops.backup = [this](const QString& databaseDirectory, const QString& target) {
        TQZBackupFile archive;
        archive.SnapshotDatabase = &m_dm.MainDatabase();
        archive.OnProgress = pumpEvents(QZThread);
        // The archive's error box comes once the progress window, which
        // stays on top, is gone.
        archive.ShowErrors = false;
        if (archive.Backup(databaseDirectory, target))
            return true;
        QZThread->Stop();
        if (archive.ErrorCode() != 0)
            ShowErrorMessage(archive.ErrorText());
        return false;
    };
    ops.restore = [this](const QString& archive, const QString& databaseDirectory) {
        TQZBackupFile reader;
        reader.OnProgress = pumpEvents(QZThread);
        if (isServerAddress(m_dm.databaseDirectory()))
            return restoreServerDatabase(archive, databaseDirectory, m_dm.databaseDirectory(), reader);
        return restoreDatabase(archive, databaseDirectory, reader);
    };
    ops.pack = [this] {
        TQZPackTable packer;
        packer.DataBase = &m_dm.MainDatabase();
        packer.PackAllTables();
    };
    ops.disconnect = [this] { m_dm.disconnect(); };
    ops.reconnect = [this] { m_dm.connect(); };
    ops.copyFolder = CopyFolder;
    ops.closeDataSets = [this] {
        // The lists read through connections of their own, which the
        // database's own closing does not reach.
        Query->CloseQuery();
        QyFieldName->CloseQuery();
        m_dm.MainDatabase().closeAllDataSets();
    };
    ops.startProgress = [this](const QString& caption) {
        QZThread->Caption = caption;
        QZThread->Kind = TOptionKind::crCopy;
        QZThread->Start();
    };
    ops.stopProgress = [this] { QZThread->Stop(); };
    ops.chooseArchive = [this] { return chooseArchiveFile(this); };
    ops.childWindowsOpen = [this] { return childWindowsOpen(); };
    ops.startupOfferOff = [this] { return ReadSettingFlag(m_dm.MainDatabase(), kSettingNoAutoBackup); };
    return ops;
}

void TMainForm::installBackupFolderChooser()
{
    auto* chooser = new TOpenDirDialog(this);
    setBackupFolderChooser([chooser] { return chooser->Execute() ? chooser->Directory() : QString(); });
}

} // namespace qz
