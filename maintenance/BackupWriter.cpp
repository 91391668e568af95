/*
 * Writes a backup archive. The archive holds a header with the title and two placeholder ints,
 * then each file as a name record followed by length-prefixed chunks ending in a zero, then a
 * closing zero. readAhead opens files, submits their chunks to a ChunkCompressor and queues
 * matching Begin, Chunk and End items in m_items. writeItem consumes those items in the same order
 * and takes each packed chunk with takeNext. With a size limit set, the output moves on to further
 * volumes; at the end patchHeader fills in the real byte total and file count, and commitVolumes
 * commits every QSaveFile.
 */
#include "maintenance/BackupWriter.h"

#include "common/MessageRoutines.h"
#include "maintenance/ArchiveNames.h"
#include "maintenance/BackupFormat.h"
#include "maintenance/ChunkCompressor.h"
#include "maintenance/DosDateTime.h"

#include <QDir>

#include <algorithm>

namespace qz::backup {

namespace {

// Reads a whole chunk, so that only a file's last chunk is ever short.
bool readChunk(QFile& file, QByteArray& chunk)
{
    chunk.resize(kChunkSize);
    qint64 got = 0;
    // QFile::read may return fewer bytes than asked before the end, so the loop keeps reading
    // until the chunk is full, the file ends (n == 0) or an error occurs (n < 0).
    while (got < kChunkSize) {
        const qint64 n = file.read(chunk.data() + got, kChunkSize - got);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        got += n;
    }
    // Trims to the bytes actually read: 0 for an empty file or one already read to its end.
    chunk.resize(got);
    return true;
}

} // namespace

BackupWriter::BackupWriter(WriterSettings settings)
    : m_settings(std::move(settings))
{
}

BackupWriter::~BackupWriter() = default;

QString BackupWriter::where() const
{
    return QStringLiteral("备份文件 %1 第 %2 字节处")
        .arg(QDir::toNativeSeparators(volumeFileName(m_targetFile, int(m_volumes.size()))))
        .arg(m_volumePos);
}

bool BackupWriter::write(const QList<ArchiveSource>& files, const QString& targetFile, BackupFailure& failure)
{
    m_targetFile = targetFile;
    // The listed sizes only serve as the progress total; the header gets m_done, the bytes
    // actually stored.
    for (const ArchiveSource& file : files)
        m_total += file.size;
    if (!openVolume(1, failure))
        return false;
    const QByteArray title = encodeName(m_settings.title);
    // The placeholders follow the 4-byte title length and the title bytes. For example, a 10-byte
    // title puts the total and the count at offsets 14 and 18 of the first volume, where
    // patchHeader overwrites them.
    m_countsOffset = 4 + title.size();
    if (!putInt(qint32(title.size()), failure) || !put(title, failure) || !putInt(0, failure)
        || !putInt(0, failure))
        return false;
    // The zero written after the last entry marks the end of the archive.
    if (!writeEntries(files, failure) || !putInt(0, failure))
        return false;
    // The header is patched before commit because every volume, the first one included, is still
    // an open temporary file.
    return patchHeader(failure) && commitVolumes(failure);
}

bool BackupWriter::writeEntries(const QList<ArchiveSource>& files, BackupFailure& failure)
{
    ChunkCompressor compressor(m_settings.threads, m_settings.level);
    for (;;) {
        if (!readAhead(files, compressor, failure))
            return false;
        if (m_items.empty())
            return true;
        // Items come out in the order readAhead queued them, and chunks come out of the compressor
        // in the order they were submitted. So each Chunk item is paired with its own packed
        // chunk.
        const Item item = m_items.front();
        m_items.pop_front();
        if (!writeItem(files, item, compressor, failure))
            return false;
    }
}

// Opens, reads and hands chunks to the compressor until its window is full.
bool BackupWriter::readAhead(const QList<ArchiveSource>& files, ChunkCompressor& compressor,
                             BackupFailure& failure)
{
    // Keeps reading while nothing is queued, or while fewer chunks are in flight than the window.
    // This keeps every compressor thread busy without reading whole files into memory.
    while (!m_readingDone && (m_items.empty() || compressor.inFlight() < compressor.window())) {
        if (!m_reading) {
            if (m_nextFile >= files.size()) {
                m_readingDone = true;
                break;
            }
            const int index = m_nextFile++;
            const ArchiveSource& source = files.at(index);
            // m_readingIndex keeps the open file's place in files for the Chunk and End items
            // queued after this one.
            m_readingIndex = index;
            // A file gone since the folder was listed is passed over.
            if (!QFileInfo::exists(source.readPath))
                continue;
            m_reading = std::make_unique<QFile>(source.readPath);
            if (!m_reading->open(QIODevice::ReadOnly)) {
                failure = {kCannotReadFile, QStringLiteral("不能打开文件 %1: %2")
                                                .arg(QDir::toNativeSeparators(source.name), m_reading->errorString())};
                return false;
            }
            // Begin is queued before any chunk, so the name record is written ahead of the data
            // even though nothing has been compressed yet.
            m_items.push_back({Item::Kind::Begin, index, 0});
            continue;
        }
        const int index = m_readingIndex;
        QByteArray chunk;
        if (!readChunk(*m_reading, chunk)) {
            failure = {kCannotReadFile, QStringLiteral("不能读文件 %1: %2")
                                            .arg(QDir::toNativeSeparators(files.at(index).name),
                                                 m_reading->errorString())};
            return false;
        }
        const qint64 size = chunk.size();
        // An empty read submits nothing, so an empty file, or one whose size is an exact multiple
        // of kChunkSize, gets no zero-length chunk.
        if (size > 0) {
            compressor.submit(std::move(chunk));
            m_items.push_back({Item::Kind::Chunk, index, size});
        }
        // A short chunk can only be the last, because readChunk fills whole chunks. A file of
        // exactly two chunks therefore takes a third read that returns 0 and queues End.
        if (size < kChunkSize) {
            m_reading.reset();
            m_items.push_back({Item::Kind::End, index, 0});
        }
    }
    return true;
}

bool BackupWriter::writeItem(const QList<ArchiveSource>& files, const Item& item, ChunkCompressor& compressor,
                             BackupFailure& failure)
{
    const ArchiveSource& source = files.at(item.file);
    switch (item.kind) {
    case Item::Kind::Begin: {
        m_currentName = source.name;
        const QByteArray name = encodeName(source.name);
        // The name must encode to at least one byte and at most kMaxNameLength bytes; otherwise
        // the run stops before anything for this file is written.
        if (name.isEmpty() || name.size() > kMaxNameLength) {
            failure = {kCannotReadFile, QStringLiteral("文件名太长: %1").arg(QDir::toNativeSeparators(source.name))};
            return false;
        }
        ++m_fileCount;
        // The name record is the name length, the name bytes, the modification time as a DOS date,
        // then the block marker that opens the data.
        return putInt(qint32(name.size()), failure) && put(name, failure)
               && putInt(qint32(toDosDateTime(source.modified)), failure)
               && put(QByteArray(kBlockMarker, 4), failure);
    }
    case Item::Kind::Chunk: {
        const PackedChunk packed = compressor.takeNext();
        if (packed.zlibError != 0) {
            failure = {kCompressionError, QStringLiteral("压缩文件 %1 时 zlib 出错 %2")
                                              .arg(QDir::toNativeSeparators(source.name))
                                              .arg(packed.zlibError)};
            return false;
        }
        // The volume is switched before a chunk and never in the middle of one. The margin leaves
        // room for this chunk and for the closing volume record.
        if (m_settings.maxSize > 0 && m_volumePos >= m_settings.maxSize - kVolumeMargin && !nextVolume(failure))
            return false;
        // A negative length marks a chunk stored uncompressed, which packChunk makes when zlib
        // could not shrink it.
        const qint32 length = packed.stored ? -qint32(packed.data.size()) : qint32(packed.data.size());
        if (!putInt(length, failure) || !put(packed.data, failure))
            return false;
        m_done += item.rawSize;
        // The total shown is at least m_done, so progress never goes past 100% when files grew
        // after they were listed.
        if (m_settings.progress)
            m_settings.progress(m_done, std::max(m_total, m_done));
        return true;
    }
    case Item::Kind::End:
        // A zero length ends the file's chunk run.
        return putInt(0, failure);
    }
    return true;
}

bool BackupWriter::openVolume(int number, BackupFailure& failure)
{
    auto file = std::make_unique<QSaveFile>(volumeFileName(m_targetFile, number));
    if (!file->open(QIODevice::WriteOnly)) {
        failure = {kCannotWriteArchive, QStringLiteral("不能建立备份文件 %1: %2")
                                            .arg(QDir::toNativeSeparators(file->fileName()), file->errorString())};
        return false;
    }
    m_volumes.push_back(std::move(file));
    m_volumePos = 0;
    return true;
}

// Closes the current data block, names the next volume and goes on with the
// same file in a new block there, once the person has a disk ready.
bool BackupWriter::nextVolume(BackupFailure& failure)
{
    // The new volume's number is one past those already open. The second volume record reads
    // kVolumePrefix followed by "002".
    const int number = int(m_volumes.size()) + 1;
    const QByteArray record = kVolumePrefix + QByteArray::number(number).rightJustified(3, '0');
    // The zero closes the current data block before the record that names the next volume.
    if (!putInt(0, failure) || !putInt(qint32(record.size()), failure) || !put(record, failure))
        return false;
    const QString prompt = QStringLiteral("请插入一个空白的磁盘%s并且按《确定》按钮继续。");
    // AskOkCancel is handed the prompt with "%s" replaced by the volume number. A cancel ends the
    // whole backup with a failure.
    if (!AskOkCancel(QString(prompt).replace(QLatin1String("%s"), QString::number(number)))) {
        failure = {kCannotWriteArchive, QStringLiteral("没有第 %1 张磁盘, 备份没有完成").arg(number)};
        return false;
    }
    // The new volume opens with a block marker, so the same file's chunks go on there.
    return openVolume(number, failure) && put(QByteArray(kBlockMarker, 4), failure);
}

bool BackupWriter::put(const QByteArray& bytes, BackupFailure& failure)
{
    QSaveFile& file = *m_volumes.back();
    if (file.write(bytes) != bytes.size()) {
        failure = {kCannotWriteArchive, QStringLiteral("%1 写入失败: %2").arg(where(), file.errorString())};
        return false;
    }
    m_volumePos += bytes.size();
    return true;
}

bool BackupWriter::putInt(qint32 value, BackupFailure& failure)
{
    QByteArray bytes;
    appendInt32(bytes, value);
    return put(bytes, failure);
}

// The header's total and count are those of the files actually stored: a
// file may have changed or gone since the folder was listed.
bool BackupWriter::patchHeader(BackupFailure& failure)
{
    // The check runs before the cast, so m_done always fits the 32-bit header field.
    if (m_done > kMaxTotalSize) {
        failure = {kCannotWriteArchive,
                   QStringLiteral("要备份的文件共 %1 字节, 备份文件最多能保存 %2 字节").arg(m_done).arg(kMaxTotalSize)};
        return false;
    }
    QSaveFile& first = *m_volumes.front();
    QByteArray counts;
    appendInt32(counts, qint32(m_done));
    appendInt32(counts, m_fileCount);
    const qint64 end = first.pos();
    // After patching, the write position goes back to the end of the first volume.
    if (!first.seek(m_countsOffset) || first.write(counts) != counts.size() || !first.seek(end)) {
        failure = {kCannotWriteArchive, QStringLiteral("不能写备份文件 %1 的文件头: %2")
                                            .arg(QDir::toNativeSeparators(first.fileName()), first.errorString())};
        return false;
    }
    return true;
}

bool BackupWriter::commitVolumes(BackupFailure& failure)
{
    // The first volume, under the archive's own name, comes last: it is there
    // only when every volume is.
    for (auto it = m_volumes.rbegin(); it != m_volumes.rend(); ++it) {
        if (!(*it)->commit()) {
            failure = {kCannotWriteArchive, QStringLiteral("不能保存备份文件 %1: %2")
                                                .arg(QDir::toNativeSeparators((*it)->fileName()), (*it)->errorString())};
            // On failure, the later volumes already committed are deleted again. Together with the
            // reverse order, this means a partial set is never left under the archive's names.
            for (auto done = m_volumes.rbegin(); done != it; ++done)
                QFile::remove((*done)->fileName());
            return false;
        }
    }
    return true;
}

} // namespace qz::backup
