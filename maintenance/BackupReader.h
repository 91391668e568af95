#pragma once

#include "maintenance/BackupFailure.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QString>

#include <functional>
#include <memory>

namespace qz::backup {

struct ReaderSettings {
    std::function<void(qint64 done, qint64 total)> progress;
    std::function<qint64(const QString& directory)> freeSpace;
};

// Reads an archive into a folder and trusts none of it: lengths, names,
// streams, counts and totals are checked as they come, and the first fault
// ends the run, named with its entry and byte offset. Each file is written
// as a temporary file and appears under its name only once wholly read.
class BackupReader {
public:
    explicit BackupReader(ReaderSettings settings);
    ~BackupReader();

    bool read(const QString& archiveFile, const QString& targetDirectory, BackupFailure& failure);

private:
    bool readHeader(BackupFailure& failure);
    bool readEntries(BackupFailure& failure);
    bool startFile(const QByteArray& nameBytes, BackupFailure& failure);
    bool finishFile(BackupFailure& failure);
    bool readBlock(BackupFailure& failure);
    bool readChunk(qint32 length, BackupFailure& failure);
    bool switchVolume(const QByteArray& record, BackupFailure& failure);
    bool openVolume(int number, BackupFailure& failure);
    bool take(char* data, qint64 size, BackupFailure& failure);
    bool takeInt(qint32* value, BackupFailure& failure);
    BackupFailure invalid(const QString& why) const;
    QString where() const;

    ReaderSettings m_settings;
    QString m_archiveFile;
    QString m_targetDirectory;
    std::unique_ptr<QFile> m_volume;
    int m_volumeNumber = 0;
    qint64 m_offset = 0;
    qint64 m_recordOffset = 0;

    qint64 m_total = 0;
    qint32 m_fileCount = 0;
    qint64 m_done = 0;
    int m_filesRead = 0;

    // The entry being restored.
    QString m_entryName;
    std::unique_ptr<QSaveFile> m_output;
    quint32 m_entryDate = 0;
    bool m_shortChunkSeen = false;
    QByteArray m_buffer;
    QByteArray m_inflated;
};

} // namespace qz::backup
