#pragma once

#include <QString>

#include <functional>

namespace qz {

class Database;

// The backup archive: every file of a folder in one compressed file of the
// system's own format (see BackupFormat.h), and the restore of such a file.
// A run answers success; on failure it keeps an error code with its text and,
// unless ShowErrors is off, shows that text once in an error box.
class TQZBackupFile {
public:
    QString Version() const { return QStringLiteral("5.00"); }
    QString BackupTitle;
    // zlib level; 1 is the fastest that still compresses.
    int CompressionLevel = 1;
    // Volume limit in bytes, 0 for none.
    qint64 MaxSize = 0;
    // Threads compressing chunks, the caller's included; 0: one per core.
    int Threads = 0;
    bool ShowErrors = true;
    // The database whose file in the source folder is archived as a snapshot
    // taken into a private temporary folder; null: the file is read as it lies.
    Database* SnapshotDatabase = nullptr;
    // After every chunk, written or restored: bytes done, bytes in all.
    std::function<void(qint64 done, qint64 total)> OnProgress;
    // Free bytes where a restore writes; the file system's figure unless set.
    std::function<qint64(const QString& directory)> FreeSpaceOf;

    // Stores every file directly in `source` (a folder; otherwise one file
    // name or a name pattern) into `targetFile`. The archive is written as a
    // temporary file, flushed and renamed over targetFile once its end marker
    // is written, so a failed run leaves an earlier archive of that name as it was.
    bool Backup(const QString& source, const QString& targetFile, bool sourceIsDirectory = true);
    // Restores every entry into `targetDirectory` (created when missing) under
    // its file part only. The archive is checked as it is read; any damage
    // ends the run with false. Each file appears only once wholly restored.
    bool Restore(const QString& archiveFile, const QString& targetDirectory);

    // 0, or 1..7.
    int ErrorCode() const { return m_errorCode; }
    // The code's text, then a line saying which file or entry and where.
    QString ErrorText() const;

    // The text of an error code, as the error box shows it.
    static QString errorCodeText(int code);

private:
    void startRun();
    bool finishRun(bool ok);

    int m_errorCode = 0;
    QString m_errorDetail;
};

} // namespace qz
