#include "maintenance/BackupSources.h"

#include "common/Clock.h"
#include "data/Database.h"
#include "data/EngineError.h"
#include "data/ServerAddress.h"
#include "data/SqliteDatabase.h"
#include "maintenance/BackupFormat.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>

namespace qz::backup {

namespace {

bool isSqliteSideFile(const QString& fileName)
{
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        if (fileName.endsWith(QLatin1String(suffix)))
            return true;
    }
    return false;
}

// The archive being written, and volumes of it, are never stored in it.
bool isTargetOrVolume(const QString& path, const QString& targetFile)
{
    if (path == targetFile)
        return true;
    static const QRegularExpression volumeSuffix(QStringLiteral("^\\.[0-9]{3}$"));
    return path.startsWith(targetFile) && volumeSuffix.match(path.mid(targetFile.size())).hasMatch();
}

QFileInfoList listSource(const QString& source, bool sourceIsDirectory)
{
    // Regular files and links to them only: a pipe or a device would block or never end.
    const QDir::Filters filters = QDir::Files | QDir::Hidden;
    if (sourceIsDirectory)
        return QDir(source).entryInfoList(filters, QDir::Name);
    const QFileInfo single(source);
    if (single.isFile())
        return {single};
    return QDir(single.absolutePath()).entryInfoList({single.fileName()}, filters, QDir::Name);
}

bool takeSnapshot(Database& database, const QFileInfo& file, QTemporaryDir& snapshotDirectory,
                  ArchiveSource& entry, BackupFailure& failure)
{
    if (!snapshotDirectory.isValid()) {
        failure = {kCannotCreateTemporary, QStringLiteral("不能建立临时文件夹: %1").arg(snapshotDirectory.errorString())};
        return false;
    }
    const QString snapshot = snapshotDirectory.filePath(file.fileName());
    try {
        database.snapshotTo(snapshot);
    } catch (const EngineError& e) {
        failure = {kCannotReadFile, QStringLiteral("不能读数据库 %1: %2")
                                        .arg(QDir::toNativeSeparators(file.absoluteFilePath()), e.message())};
        return false;
    }
    entry.readPath = snapshot;
    entry.size = QFileInfo(snapshot).size();
    // Rows committed to the log but not yet folded back date the database too.
    const QFileInfo log(file.absoluteFilePath() + QStringLiteral("-wal"));
    if (log.exists() && log.lastModified() > entry.modified)
        entry.modified = log.lastModified();
    return true;
}

} // namespace

bool collectBackupSources(const QString& source, bool sourceIsDirectory, const QString& targetFile,
                          Database* snapshotDatabase, QTemporaryDir& snapshotDirectory,
                          QList<ArchiveSource>& files, BackupFailure& failure)
{
    if (sourceIsDirectory && !QFileInfo(source).isDir()) {
        failure = {kCannotReadFile, QStringLiteral("文件夹 %1 不存在").arg(QDir::toNativeSeparators(source))};
        return false;
    }
    const QString target = QFileInfo(targetFile).absoluteFilePath();
    const QString databaseFile = snapshotDatabase
                                     ? QFileInfo(SqliteDatabase::databaseFilePath(snapshotDatabase->directory()))
                                           .canonicalFilePath()
                                     : QString();
    for (const QFileInfo& file : listSource(source, sourceIsDirectory)) {
        const QString path = file.absoluteFilePath();
        if (isSqliteSideFile(file.fileName()) || isTargetOrVolume(path, target))
            continue;
        // Names are compared exactly: case makes a different file here.
        if (std::any_of(files.cbegin(), files.cend(), [&](const ArchiveSource& s) { return s.name == path; }))
            continue;
        ArchiveSource entry{path, path, file.lastModified(), file.size()};
        if (!databaseFile.isEmpty() && file.canonicalFilePath() == databaseFile
            && !takeSnapshot(*snapshotDatabase, file, snapshotDirectory, entry, failure))
            return false;
        files.append(entry);
    }
    // A database on a server has no file in the folder: its rows, taken as
    // of one moment, are stored under the database file's name, so that a
    // restore finds them where a desktop database's file would be.
    if (snapshotDatabase && isServerAddress(snapshotDatabase->directory()) && sourceIsDirectory) {
        const QFileInfo file(SqliteDatabase::databaseFilePath(source));
        ArchiveSource entry{file.absoluteFilePath(), file.absoluteFilePath(), clockNow(), 0};
        files.erase(std::remove_if(files.begin(), files.end(),
                                   [&](const ArchiveSource& s) { return s.name == entry.name; }),
                    files.end());
        if (!takeSnapshot(*snapshotDatabase, file, snapshotDirectory, entry, failure))
            return false;
        files.append(entry);
    }
    std::sort(files.begin(), files.end(),
              [](const ArchiveSource& a, const ArchiveSource& b) { return a.name < b.name; });
    return true;
}

} // namespace qz::backup
