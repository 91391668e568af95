#pragma once

#include <QString>

#include <functional>

namespace qz {

class TQZBackupFile;

// The refusal while another connection has the database open.
QString restoreInUseText();

// Restores a backup archive over the database folder without ever leaving
// half of it: the archive goes into the staging folder (every file flushed),
// is checked there (every entry read, the database opens, passes its
// integrity check and holds the user and record tables), and only then are
// the staged files swapped in for the live ones. Any failure removes the
// staging folder and leaves the live files as they were. Refuses while any
// other connection has the database open; the caller has disconnected.
// The archive reader reports its own errors; the other failures are shown
// through the message routines. True once the restored files are in place.
bool restoreDatabase(const QString& archive, const QString& databaseDirectory, TQZBackupFile& archiveReader);

// The same for a database on a server: the archive's files go into the
// alias's local folder as above, then the rows of its database replace the
// server's in one transaction, and the database file is removed from the
// folder again. A failure of the rows leaves the server as it was and says
// so. True once the server holds the restored rows.
bool restoreServerDatabase(const QString& archive, const QString& localDirectory, const QString& address,
                           TQZBackupFile& archiveReader);

// How long each part of a restore took, for the figures of a benchmark.
struct RestorePhases {
    qint64 stagedMs = 0;
    qint64 checkedMs = 0;
    qint64 swappedMs = 0;
};

// The same steps for any way of filling the staging folder: `stage` writes
// the files into the folder it is given and answers success, having told its
// own failure.
bool restoreThroughStaging(const QString& databaseDirectory,
                           const std::function<bool(const QString& stagingDirectory)>& stage,
                           RestorePhases* phases = nullptr);

// Why the database staged in `stagingDirectory` may not replace the live
// one; empty when it may.
QString stagedDatabaseFault(const QString& stagingDirectory);

} // namespace qz
