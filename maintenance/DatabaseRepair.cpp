/*
 * Checks every table of a database folder and, when any table or the file as a whole fails its
 * check, rebuilds the file in the staging folder and swaps it in for the live one. Two refusals
 * come first: another open connection, then a staging lock that cannot be held. Either one shows a
 * warning and ends with SilentAbort. Progress counts two steps per table, one for its check and
 * one for its copy. A failure after staging has begun removes the staging folder and passes the
 * exception on.
 */
#include "maintenance/DatabaseRepair.h"

#include "common/AppErrors.h"
#include "common/MessageRoutines.h"
#include "data/DatabaseSwap.h"
#include "data/EngineError.h"
#include "data/SqliteDatabase.h"
#include "maintenance/TableRebuild.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace qz {

namespace {

[[noreturn]] void refuse(const QString& text)
{
    ShowWarningMessage(text);
    throw SilentAbort();
}

void removeStaging(const QString& databaseDirectory)
{
    QDir(stagingDirectoryOf(databaseDirectory)).removeRecursively();
}

} // namespace

QString repairInUseText()
{
    return QStringLiteral("数据库正在使用,不能修复数据");
}

RepairResult repairDatabase(const QString& databaseDirectory, std::function<void(int done, int total)> progress)
{
    if (databaseInUse(databaseDirectory))
        refuse(repairInUseText());
    StagingLock staging(databaseDirectory);
    if (!staging.isHeld())
        refuse(repairInUseText());

    RepairResult result;
    TableRebuild rebuild(databaseDirectory);
    const QStringList tables = rebuild.tableNames();
    // With 5 tables the total is 10: five check steps here, then up to five copy steps through
    // rebuildInto. A sound file jumps straight to 10 of 10.
    const int total = int(tables.size()) * 2;
    int done = 0;
    const auto step = [&] {
        ++done;
        if (progress)
            progress(done, total);
    };
    QSet<QString> damaged;
    for (const QString& table : tables) {
        if (!rebuild.checkTable(table).sound()) {
            damaged.insert(table);
            result.damagedTables.append(table);
        }
        step();
    }
    // Pages lost to every tree or claimed twice show only in the whole
    // file's check; a rebuild with every table copied whole mends them.
    if (damaged.isEmpty() && rebuild.fileSound()) {
        if (progress)
            progress(total, total);
        return result;
    }

    const QString stagingDirectory = stagingDirectoryOf(databaseDirectory);
    try {
        if (!QDir().mkpath(stagingDirectory))
            throw EngineError(EngineErrors::databaseUnavailable(QStringLiteral("不能建立目录 %1").arg(stagingDirectory)));
        const QString staged = QDir(stagingDirectory).filePath(QFileInfo(SqliteDatabase::databaseFilePath(databaseDirectory)).fileName());
        result.lines = rebuild.rebuildInto(staged, damaged, step);
        // The rebuild's own handle is closed before the swap, so it holds nothing on the files
        // being replaced.
        rebuild.close();
        QString failure;
        if (!swapInStagedFiles(databaseDirectory, &failure))
            throw EngineError(EngineErrors::databaseUnavailable(QStringLiteral("修复的数据库文件不能替换原文件: %1").arg(failure)));
    } catch (...) {
        // Removing the staging folder leaves the live database as it was. The same exception then
        // reaches the caller.
        removeStaging(databaseDirectory);
        throw;
    }
    result.replaced = true;
    return result;
}

} // namespace qz
