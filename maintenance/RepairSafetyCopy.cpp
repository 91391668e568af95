/*
 * Makes the copy of the database folder that is required before a repair. The database comes from
 * a snapshot of the open connection, and the other entries are copied with std::filesystem.
 * Everything goes into a ".part" folder beside the target. Only a complete copy is renamed to the
 * target: an earlier copy of that name is first moved to ".old" and removed once the rename
 * succeeds. runRepairSafetyCopy wraps this with the prompts and the folder choice for the repair
 * window.
 */
#include "maintenance/RepairSafetyCopy.h"

#include "common/Clock.h"
#include "common/MessageRoutines.h"
#include "data/Database.h"
#include "data/DatabaseError.h"
#include "data/DatabaseSwap.h"
#include "data/SqliteDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace qz {

namespace {

namespace fs = std::filesystem;

// Goes through QFile::encodeName so that a path with non-ASCII characters reaches std::filesystem
// in the same encoding Qt uses for file names.
fs::path pathOf(const QString& path)
{
    return fs::path(QFile::encodeName(QDir::cleanPath(path)).toStdString());
}

// The entries of the database folder that the snapshot stands for, a
// staging folder a killed restore or repair left, and the copy itself when
// it is made inside the folder.
bool leftOut(const QString& name, const QString& databaseName, const QString& entryPath, const QString& target)
{
    for (const char* side : {"", "-wal", "-shm", "-journal"})
        if (name == databaseName + QLatin1String(side))
            return true;
    // An entry is the staging folder when it equals the staging path worked out for its own parent
    // folder.
    if (QDir::cleanPath(entryPath) == QDir::cleanPath(stagingDirectoryOf(QFileInfo(entryPath).absolutePath())))
        return true;
    const QString clean = QDir::cleanPath(entryPath);
    // Also skips any entry named like the target plus a dot, which covers the ".part" and ".old"
    // folders when the copy is made inside the database folder.
    return clean == QDir::cleanPath(target) || clean.startsWith(QDir::cleanPath(target) + QLatin1Char('.'));
}

bool copyOthers(const QString& databaseDirectory, const QString& databaseName, const QString& target,
                const QString& into, QString* failure)
{
    const QFileInfoList entries = QDir(databaseDirectory)
                                      .entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (leftOut(entry.fileName(), databaseName, entry.absoluteFilePath(), target))
            continue;
        std::error_code error;
        // Folders are copied whole, existing files at the destination are overwritten, and
        // symbolic links are copied as links.
        fs::copy(pathOf(entry.absoluteFilePath()), pathOf(QDir(into).filePath(entry.fileName())),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing | fs::copy_options::copy_symlinks,
                 error);
        // The first entry that fails stops the copy and is reported with its path and the system's
        // message.
        if (error) {
            *failure = QStringLiteral("%1: %2").arg(entry.absoluteFilePath(), QString::fromLocal8Bit(error.message().c_str()));
            return false;
        }
    }
    return true;
}

void removeTree(const QString& path)
{
    std::error_code ignored;
    fs::remove_all(pathOf(path), ignored);
}

} // namespace

QString repairSafetyCopyTarget(const QString& chosenFolder, const QDateTime& now)
{
    return chosenFolder + QStringLiteral("快递单打印系统") + QStringLiteral("数据修复前")
           + now.toString(QStringLiteral("yyyy-MM-dd hh.mm")) + QStringLiteral("备份文件");
}

bool makeRepairSafetyCopy(Database& db, const QString& databaseDirectory, const QString& target, QString* failure)
{
    QString reason;
    const QString part = QDir::cleanPath(target) + QStringLiteral(".part");
    const QString aside = QDir::cleanPath(target) + QStringLiteral(".old");
    // Clears a ".part" folder that an earlier failed run left behind.
    removeTree(part);
    if (!QDir().mkpath(part)) {
        *failure = QStringLiteral("不能建立目录 %1").arg(part);
        return false;
    }
    const QString databaseName = QFileInfo(SqliteDatabase::databaseFilePath(databaseDirectory)).fileName();
    try {
        db.snapshotTo(QDir(part).filePath(databaseName));
    } catch (const DatabaseError& error) {
        reason = error.text();
    }
    if (reason.isEmpty() && copyOthers(databaseDirectory, databaseName, target, part, &reason)) {
        // An earlier copy of the same minute goes only once this one is whole.
        removeTree(aside);
        const bool hadEarlier = QFileInfo::exists(target);
        if (hadEarlier && !QDir().rename(target, aside)) {
            reason = QStringLiteral("不能替换 %1").arg(target);
        } else if (!QDir().rename(part, target)) {
            reason = QStringLiteral("不能写入 %1").arg(target);
            // When the new copy cannot take the name, the earlier copy is moved back. This step is
            // best effort, and its result is not checked.
            if (hadEarlier)
                QDir().rename(aside, target);
        } else {
            removeTree(aside);
            return true;
        }
    }
    // Every failing path ends here: the partial copy is removed and the reason is handed out.
    removeTree(part);
    *failure = reason;
    return false;
}

bool runRepairSafetyCopy(Database& db, const QString& databaseDirectory, const std::function<QString()>& chooseFolder)
{
    db.closeAllDataSets();
    ShowWarningMessage(QStringLiteral("修复前需要备份一下数据库文件,请选择保存备份文件的位置"));
    const QString folder = chooseFolder();
    if (folder.isEmpty())
        return false;
    // A missing database folder has nothing to copy, so the repair may go on without a copy.
    if (!QDir(databaseDirectory).exists())
        return true;
    // The parts are joined with no separator, and the minute is written as hh.mm, for example
    // 14.30. Two copies in the same minute therefore share one name, and the later one replaces
    // the earlier.
    const QString target = repairSafetyCopyTarget(folder, clockNow());
    QString failure;
    if (!makeRepairSafetyCopy(db, databaseDirectory, target, &failure)) {
        ShowWarningMessage(QStringLiteral("数据库文件备份失败"));
        return false;
    }
    ShowWarningMessage(QStringLiteral("数据库文件成功备份到：") + QDir::toNativeSeparators(target));
    return true;
}

} // namespace qz
