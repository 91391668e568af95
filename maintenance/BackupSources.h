#pragma once

#include "maintenance/BackupFailure.h"
#include "maintenance/BackupWriter.h"

#include <QList>
#include <QString>

class QTemporaryDir;

namespace qz {
class Database;
}

namespace qz::backup {

// The files a backup stores, in name order: every file directly in a folder
// (or those a file name or pattern names), without the archive itself, its
// volumes and SQLite's side files (-journal, -wal, -shm), which a snapshot
// or the next opening folds into the database file. With a database given,
// its file is taken as a snapshot into `snapshotDirectory`, dated with the
// later of the file and its log.
bool collectBackupSources(const QString& source, bool sourceIsDirectory, const QString& targetFile,
                          Database* snapshotDatabase, QTemporaryDir& snapshotDirectory,
                          QList<ArchiveSource>& files, BackupFailure& failure);

} // namespace qz::backup
