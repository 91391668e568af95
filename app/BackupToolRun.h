#pragma once

#include <QString>

#include <functional>

namespace qz {

// What a script asks qingzhou-backup for.
struct BackupToolRequest {
    enum class Action { Backup, Restore, Repair };
    Action action = Action::Backup;
    // The folder receiving the archive (or the repair's safety copy), or the archive to restore.
    QString target;
};

// How a run ended; the numbers are the program's exit codes.
enum class BackupToolExit : int {
    Done = 0,
    Failed = 1, // refused or failed, its message shown
};

// Where a run may be held for a test that kills it there: while an archive
// is written or read (after its first chunk), or after step N of the swap.
struct BackupToolPausePoint {
    enum class Where { Nowhere, ArchiveChunk, SwapStep };
    Where where = Where::Nowhere;
    int step = 0;
};
// Reads the pause point from QZ_BACKUP_TOOL_PAUSE ("chunk" or "swap:N").
BackupToolPausePoint pausePointFromEnvironment();

// One run on the database in `databaseDirectory`, without questions:
// --backup writes the archive named as the menu command names it into the
// folder and prints its path; --restore restores the archive over the
// database; --repair puts the safety copy into the folder, repairs and prints
// what the repair collected or "数据库文件修复完成". Messages go through the
// message routines; result lines through `line`.
BackupToolExit runBackupTool(const QString& databaseDirectory, const BackupToolRequest& request,
                             const std::function<void(const QString&)>& line,
                             const BackupToolPausePoint& pause = {});

} // namespace qz
