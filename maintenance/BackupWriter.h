#pragma once

#include "maintenance/BackupFailure.h"

#include <QDateTime>
#include <QFile>
#include <QList>
#include <QSaveFile>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace qz::backup {

class ChunkCompressor;

// One file to store: the name the archive keeps, where its bytes are read
// (a snapshot may stand in for the file) and the date it carries.
struct ArchiveSource {
    QString name;
    QString readPath;
    QDateTime modified;
    qint64 size = 0;
};

struct WriterSettings {
    QString title;
    int level = 1;
    qint64 maxSize = 0;
    int threads = 1;
    std::function<void(qint64 done, qint64 total)> progress;
};

// Writes the archive of the given files, in their order. Every volume is a
// temporary file until the end marker is written; then the later volumes and
// last the first one are renamed into place.
class BackupWriter {
public:
    explicit BackupWriter(WriterSettings settings);
    ~BackupWriter();

    bool write(const QList<ArchiveSource>& files, const QString& targetFile, BackupFailure& failure);

private:
    // What reading hands to writing, in archive order.
    struct Item {
        enum class Kind { Begin, Chunk, End } kind;
        int file = 0;
        qint64 rawSize = 0;
    };
    bool writeEntries(const QList<ArchiveSource>& files, BackupFailure& failure);
    bool readAhead(const QList<ArchiveSource>& files, ChunkCompressor& compressor, BackupFailure& failure);
    bool writeItem(const QList<ArchiveSource>& files, const Item& item, ChunkCompressor& compressor,
                   BackupFailure& failure);
    bool openVolume(int number, BackupFailure& failure);
    bool nextVolume(BackupFailure& failure);
    bool put(const QByteArray& bytes, BackupFailure& failure);
    bool putInt(qint32 value, BackupFailure& failure);
    bool patchHeader(BackupFailure& failure);
    bool commitVolumes(BackupFailure& failure);
    QString where() const;

    WriterSettings m_settings;
    QString m_targetFile;
    std::vector<std::unique_ptr<QSaveFile>> m_volumes;
    qint64 m_volumePos = 0;
    qint64 m_countsOffset = 4;
    qint64 m_total = 0;
    qint64 m_done = 0;
    int m_fileCount = 0;
    QString m_currentName;

    // Reading runs ahead of writing by the compressor's window.
    std::deque<Item> m_items;
    int m_nextFile = 0;
    int m_readingIndex = 0;
    std::unique_ptr<QFile> m_reading;
    bool m_readingDone = false;
};

} // namespace qz::backup
