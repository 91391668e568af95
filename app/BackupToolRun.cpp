/*
 * Carries out one scripted backup, restore or repair of the database without asking anything.
 * runBackupTool dispatches on the request's action to backUp, restore or repair. Each of these
 * reports problems through the message routines and results through the line callback. Archive
 * work uses TQZBackupFile with its own error display off, and the error is shown afterwards. A
 * pause point read from QZ_BACKUP_TOOL_PAUSE can hold the process partway through an archive, or
 * after a given swap step, so that a test can kill it there.
 */
#include "app/BackupToolRun.h"

#include "app/BackupCommands.h"
#include "app/MainWindowStartup.h"
#include "common/Clock.h"
#include "common/MessageRoutines.h"
#include "data/DatabaseSwap.h"
#include "data/SqliteDatabase.h"
#include "maintenance/BackupLocation.h"
#include "maintenance/DatabaseRepair.h"
#include "maintenance/DatabaseRestore.h"
#include "maintenance/RepairSafetyCopy.h"
#include "maintenance/QZbackupUnit.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <unistd.h>

namespace qz {

namespace {

// Says where it stopped on standard error, then waits for the test's kill.
[[noreturn]] void holdHere(const char* where)
{
    std::fprintf(stderr, "qingzhou-backup: paused at %s\n", where);
    // Flushed so the test sees the line before the process blocks.
    std::fflush(stderr);
    // pause returns after each caught signal, so the loop keeps waiting and the function never
    // returns.
    for (;;)
        ::pause();
}

std::function<void(qint64, qint64)> chunkPause(const BackupToolPausePoint& pause)
{
    // An empty function, meaning no progress callback, unless chunk pausing was asked for.
    if (pause.where != BackupToolPausePoint::Where::ArchiveChunk)
        return {};
    return [](qint64 done, qint64 total) {
        // Holds only strictly between the first and the last chunk: with a total of 10, a done of
        // 0 or 10 passes, while a done of 4 holds.
        if (done > 0 && done < total)
            holdHere("chunk");
    };
}

void showArchiveError(const TQZBackupFile& archive)
{
    // Error code 0 means there is nothing to report.
    if (archive.ErrorCode() != 0)
        ShowErrorMessage(archive.ErrorText());
}

// The folder named on the command line, absolute, when it exists; else
// empty, the person told as the menu commands tell of a missing folder.
QString checkedFolder(const QString& folderArgument)
{
    // A relative argument is resolved against the working folder. cleanPath drops any trailing
    // slash, so one is added back for the check.
    const QString folder = QDir::cleanPath(QDir::current().absoluteFilePath(folderArgument));
    if (CheckBackupLocation(kBackupLocationValue, folder + QLatin1Char('/'), false).isEmpty())
        return {};
    // Returned without a trailing slash; the callers append one where a name is built.
    return folder;
}

BackupToolExit backUp(const QString& databaseDirectory, const QString& folderArgument,
                      const std::function<void(const QString&)>& line, const BackupToolPausePoint& pause)
{
    const QString folder = checkedFolder(folderArgument);
    if (folder.isEmpty())
        return BackupToolExit::Failed;
    // The root folder is taken to be the parent of the database folder. So when the given folder
    // is the database folder itself, the archive goes one level up.
    const QString target =
        archiveFolderFor(folder, databaseDirectory, QDir::cleanPath(databaseDirectory + QStringLiteral("/..")));

    // Opened here both for the company name and as the archive's snapshot source; it lives until
    // the function returns.
    SqliteDatabase db(databaseDirectory);
    const QString archivePath = backupFileName(target, readSenderCompanyName(db), clockNow());
    TQZBackupFile archive;
    archive.ShowErrors = false;
    archive.SnapshotDatabase = &db;
    archive.OnProgress = chunkPause(pause);
    if (!archive.Backup(databaseDirectory, archivePath)) {
        showArchiveError(archive);
        return BackupToolExit::Failed;
    }
    // On success, the only line printed is the archive's path.
    line(QDir::toNativeSeparators(archivePath));
    return BackupToolExit::Done;
}

BackupToolExit restore(const QString& databaseDirectory, const QString& archiveArgument,
                       const std::function<void(const QString&)>& line, const BackupToolPausePoint& pause)
{
    const QString archivePath = QDir::current().absoluteFilePath(archiveArgument);
    if (!QFileInfo(archivePath).isFile()) {
        // Error code 3's text is reused, with the path on the next line.
        ShowErrorMessage(TQZBackupFile::errorCodeText(3) + QLatin1Char('\n') + QDir::toNativeSeparators(archivePath));
        return BackupToolExit::Failed;
    }
    // The swap observer is set only for a swap pause point and is cleared once restoreDatabase
    // returns.
    if (pause.where == BackupToolPausePoint::Where::SwapStep) {
        const int step = pause.step;
        setSwapStepObserver([step](int done) {
            if (done == step)
                holdHere("swap step");
        });
    }
    TQZBackupFile archive;
    archive.ShowErrors = false;
    archive.OnProgress = chunkPause(pause);
    const bool restored = restoreDatabase(archivePath, databaseDirectory, archive);
    setSwapStepObserver({});
    if (!restored)
        return BackupToolExit::Failed;
    // On success, the database folder is printed.
    line(QDir::toNativeSeparators(databaseDirectory));
    return BackupToolExit::Done;
}

BackupToolExit repair(const QString& databaseDirectory, const QString& folderArgument,
                      const std::function<void(const QString&)>& line)
{
    const QString folder = checkedFolder(folderArgument);
    if (folder.isEmpty())
        return BackupToolExit::Failed;
    // Refused before the safety copy, which would otherwise be made for nothing.
    if (databaseInUse(databaseDirectory)) {
        ShowWarningMessage(repairInUseText());
        return BackupToolExit::Failed;
    }
    {
        // The block ends this database object's life before repairDatabase works on the folder.
        SqliteDatabase db(databaseDirectory);
        QString failure;
        // The safety copy's name comes from the folder, with a slash added, and the current time.
        if (!makeRepairSafetyCopy(db, databaseDirectory, repairSafetyCopyTarget(folder + QLatin1Char('/'), clockNow()),
                                  &failure)) {
            ShowErrorMessage(failure);
            return BackupToolExit::Failed;
        }
    }
    const RepairResult result = repairDatabase(databaseDirectory, {});
    // No collected lines means every row was saved.
    if (result.lines.isEmpty()) {
        line(QStringLiteral("数据库文件修复完成"));
        return BackupToolExit::Done;
    }
    // Rows the repair could not save: told, and the run counts as failed.
    for (const QString& text : result.lines)
        line(text);
    return BackupToolExit::Failed;
}

} // namespace

// Any other text, or no variable at all, leaves Nowhere. "swap:3" gives step 3, and a non-number
// after "swap:" gives step 0, because toInt yields 0 on failure.
BackupToolPausePoint pausePointFromEnvironment()
{
    const QString text = qEnvironmentVariable("QZ_BACKUP_TOOL_PAUSE");
    BackupToolPausePoint point;
    if (text == QLatin1String("chunk")) {
        point.where = BackupToolPausePoint::Where::ArchiveChunk;
    } else if (text.startsWith(QLatin1String("swap:"))) {
        point.where = BackupToolPausePoint::Where::SwapStep;
        point.step = text.mid(5).toInt();
    }
    return point;
}

BackupToolExit runBackupTool(const QString& databaseDirectory, const BackupToolRequest& request,
                             const std::function<void(const QString&)>& line, const BackupToolPausePoint& pause)
{
    // Repair breaks out of the switch and runs after it, so a value outside the three cases also
    // reaches repair.
    switch (request.action) {
    case BackupToolRequest::Action::Backup:
        return backUp(databaseDirectory, request.target, line, pause);
    case BackupToolRequest::Action::Restore:
        return restore(databaseDirectory, request.target, line, pause);
    case BackupToolRequest::Action::Repair:
        break;
    }
    return repair(databaseDirectory, request.target, line);
}

} // namespace qz
