#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

namespace qz {

// What the backup and restore steps do to the world, one piece each, so that
// the main window gives the real archive, restore and packing and tests give
// fakes. Every piece must be set.
struct BackupOperations {
    // Archives every file of the database folder into targetFile; false after
    // the archive has reported its own error.
    std::function<bool(const QString& databaseDirectory, const QString& targetFile)> backup;
    // Puts the archive's database in place of the live one; false after the
    // restore has reported its own error.
    std::function<bool(const QString& archive, const QString& databaseDirectory)> restore;
    // Packs every table; raises when packing fails.
    std::function<void()> pack;
    std::function<bool(const QString& source, const QString& target)> copyFolder;
    // Closes every open data set of the database (the record list included).
    std::function<void()> closeDataSets;
    // The connection is closed before a restore replaces the file under it,
    // and opened again once the restore ended, however it ended.
    std::function<void()> disconnect;
    std::function<void()> reconnect;
    // The progress window: shown with a caption, taken away before every message.
    std::function<void(const QString& caption)> startProgress;
    std::function<void()> stopProgress;
    // The archive to restore from; empty when the person cancelled.
    std::function<QString()> chooseArchive;
    // Whether any child window of the main window is open.
    std::function<bool()> childWindowsOpen;
    // Whether the person switched the start-up backup offer off ("不自动数据备份").
    std::function<bool()> startupOfferOff;
};

// The archive of a backup made at `when` into `folder` (ending in "/"): the
// sender company, "快件记录打印", the minute and "备份文件". A "/" in the
// company name would lead into another folder and becomes "_".
QString backupFileName(const QString& folder, const QString& companyName, const QDateTime& when);
// The folder that receives the copy of the attached documents beside it.
QString documentCopyName(const QString& folder, const QString& companyName, const QDateTime& when);
// The folder an archive goes to (ending in "/"): the chosen one, or the root
// folder when the chosen one is the database folder, whose next backup would
// otherwise take the archive for one of its files.
QString archiveFolderFor(const QString& chosen, const QString& databaseDirectory, const QString& rootDirectory);

// The user put in place of the signed-in one after a restore: twelve letters
// and digits no user number has, so no right holds until the next start.
inline const QString kRestoredPlaceholderUser = QStringLiteral("QZRESTORED00");

// The main window's backup (menu command and start-up offer) and restore:
// the order of steps, the names and every message. Folders come from the
// backup location routines; the database and root folders and the sender
// company from the run-wide values; the time from the clock.
class BackupCommands {
public:
    explicit BackupCommands(BackupOperations operations);

    // The menu command's backup; true once the archive was written.
    bool BackupDatabase();
    // The restore; true once the archive's database is in place.
    bool RestoreDatabase();
    // The offer after sign-in: asks "是否备份数据" unless switched off.
    void StartupBackup();

private:
    enum class Flow { Menu, Startup };
    QString backupFolder(Flow flow);
    // Archive, packing and documents; true once the archive was written.
    bool writeBackup(Flow flow, const QString& folder);
    void copyDocuments(Flow flow, const QString& archive);

    BackupOperations m_ops;
};

} // namespace qz
