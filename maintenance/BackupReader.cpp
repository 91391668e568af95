/*
 * Restores files from a backup archive that may span several numbered volumes. read checks the
 * archive and the target, readHeader takes the title, total and file count, and readEntries walks
 * the entries until a zero name length. Each entry is a name, a date and data blocks. Every byte
 * passes through take and takeInt, which keep m_offset and the m_recordOffset that where() quotes
 * in failures. startFile and finishFile bracket each output in a QSaveFile, and readChunk
 * inflates, counts and writes. The first failure fills failure and each caller returns false at
 * once.
 */
#include "maintenance/BackupReader.h"

#include "common/MessageRoutines.h"
#include "maintenance/ArchiveNames.h"
#include "maintenance/BackupFormat.h"
#include "maintenance/ChunkCompressor.h"
#include "maintenance/DosDateTime.h"

#include <QDir>
#include <QFileInfo>

#include <cstdlib>

namespace qz::backup {

BackupReader::BackupReader(ReaderSettings settings)
    : m_settings(std::move(settings))
{
}

BackupReader::~BackupReader() = default;

// The place quoted in failures is the current volume's file, the offset where the record being
// read began, and, once an entry is named, that name.
QString BackupReader::where() const
{
    QString text = QStringLiteral("备份文件 %1 第 %2 字节处")
                       .arg(QDir::toNativeSeparators(volumeFileName(m_archiveFile, m_volumeNumber)))
                       .arg(m_recordOffset);
    if (!m_entryName.isEmpty())
        text += QStringLiteral(", 文件 %1").arg(m_entryName);
    return text;
}

BackupFailure BackupReader::invalid(const QString& why) const
{
    return {kInvalidArchive, where() + QStringLiteral(": ") + why};
}

bool BackupReader::read(const QString& archiveFile, const QString& targetDirectory, BackupFailure& failure)
{
    m_archiveFile = archiveFile;
    m_targetDirectory = targetDirectory;
    // This check comes before opening, so a missing archive gets its own message rather than an
    // open error.
    if (!QFileInfo(archiveFile).isFile()) {
        failure = {kCannotReadArchive,
                   QStringLiteral("备份文件 %1 不存在").arg(QDir::toNativeSeparators(archiveFile))};
        return false;
    }
    if (!openVolume(1, failure) || !readHeader(failure))
        return false;
    // The folder is made only after the header has been read, so an archive whose header fails
    // leaves no new folder.
    if (!QDir().mkpath(targetDirectory)) {
        failure = {kCannotReadFile,
                   QStringLiteral("不能建立文件夹 %1").arg(QDir::toNativeSeparators(targetDirectory))};
        return false;
    }
    // The free space is compared with the header's total before any file is written.
    const qint64 free = m_settings.freeSpace(targetDirectory);
    // A file system that cannot say (-1) is not held against the archive.
    if (free >= 0 && m_total > free) {
        failure = invalid(QStringLiteral("文件共 %1 字节, 超过 %2 的可用空间 %3 字节")
                              .arg(m_total)
                              .arg(QDir::toNativeSeparators(targetDirectory))
                              .arg(free));
        return false;
    }
    if (!readEntries(failure))
        return false;
    // Pointing at the end makes the count mismatches below quote the archive's last offset.
    m_recordOffset = m_offset;
    // Both counts must match the header exactly. An archive that ends early with a zero name
    // length is caught here.
    if (m_filesRead != m_fileCount)
        failure = invalid(QStringLiteral("文件头记载 %1 个文件, 实有 %2 个").arg(m_fileCount).arg(m_filesRead));
    else if (m_done != m_total)
        failure = invalid(QStringLiteral("文件头记载共 %1 字节, 实有 %2 字节").arg(m_total).arg(m_done));
    else
        return true;
    return false;
}

bool BackupReader::readHeader(BackupFailure& failure)
{
    // The header layout is title length, title bytes, total and file count, each integer four
    // bytes little-endian. The title is read but not kept.
    qint32 titleLength = 0;
    qint32 total = 0;
    if (!takeInt(&titleLength, failure))
        return false;
    // The length is range-checked before the buffer is allocated, so a damaged field cannot ask
    // for a huge one.
    if (titleLength < 0 || titleLength > kMaxNameLength) {
        failure = invalid(QStringLiteral("标题长度 %1 不对").arg(titleLength));
        return false;
    }
    QByteArray title(titleLength, Qt::Uninitialized);
    m_recordOffset = m_offset;
    if (!take(title.data(), titleLength, failure) || !takeInt(&total, failure) || !takeInt(&m_fileCount, failure))
        return false;
    // Negative values can only come from damage. The total is then widened into the 64-bit
    // m_total.
    if (total < 0 || m_fileCount < 0) {
        failure = invalid(QStringLiteral("文件头的总长度 %1 或文件数 %2 不对").arg(total).arg(m_fileCount));
        return false;
    }
    m_total = total;
    return true;
}

// Entries follow one another until a name length of zero. A volume record in
// place of a name continues the current entry in the next volume.
bool BackupReader::readEntries(BackupFailure& failure)
{
    for (;;) {
        qint32 length = 0;
        if (!takeInt(&length, failure))
            return false;
        // A zero name length ends the archive and commits the last open file.
        if (length == 0)
            return finishFile(failure);
        if (length < 1 || length > kMaxNameLength) {
            failure = invalid(QStringLiteral("名称长度 %1 不对").arg(length));
            return false;
        }
        QByteArray name(length, Qt::Uninitialized);
        if (!take(name.data(), length, failure))
            return false;
        // A volume record carries on the open file with a fresh data block from the next volume.
        // Before any file has started it has nothing to continue.
        if (isVolumeRecord(name)) {
            if (!m_output) {
                failure = invalid(QStringLiteral("分卷记录不在文件中间"));
                return false;
            }
            if (!switchVolume(name, failure) || !readBlock(failure))
                return false;
            continue;
        }
        // The previous file is committed before the next one opens, so only one output is open at
        // a time.
        if (!finishFile(failure) || !startFile(name, failure) || !readBlock(failure))
            return false;
    }
}

bool BackupReader::startFile(const QByteArray& nameBytes, BackupFailure& failure)
{
    QString name;
    if (!decodeName(nameBytes, &name)) {
        failure = invalid(QStringLiteral("名称不是 GB18030 文字"));
        return false;
    }
    m_entryName = name;
    // The name is recorded first so that refusals and later failures quote it.
    const QString refusal = nameRefusal(name);
    if (!refusal.isEmpty()) {
        failure = invalid(refusal);
        return false;
    }
    // Counting before any output is made means an archive with more entries than announced stops
    // at the first extra one.
    if (++m_filesRead > m_fileCount) {
        failure = invalid(QStringLiteral("文件数超过文件头记载的 %1 个").arg(m_fileCount));
        return false;
    }
    qint32 date = 0;
    if (!takeInt(&date, failure))
        return false;
    // The 32-bit date is kept unsigned and is turned into a time by fromDosDateTime when the file
    // is finished.
    m_entryDate = quint32(date);
    // The short-chunk rule applies per file, so it restarts here and not on a volume switch.
    m_shortChunkSeen = false;

    // Only the file part is joined, so every file lands directly in the target folder.
    const QString path = m_targetDirectory + QLatin1Char('/') + filePartOf(name);
    // A link in the target folder is replaced, never written through.
    if (QFileInfo(path).isSymLink())
        QFile::remove(path);
    // QSaveFile writes to a temporary file and replaces path only on commit. Resetting it without
    // commit discards the temporary.
    m_output = std::make_unique<QSaveFile>(path);
    if (!m_output->open(QIODevice::WriteOnly)) {
        // An existing file that cannot be replaced gets kCannotOverwrite. Otherwise the folder
        // could not take a new file.
        const int code = QFileInfo::exists(path) ? kCannotOverwrite : kCannotReadFile;
        failure = {code, where() + QStringLiteral(": 不能建立文件 %1: %2")
                                       .arg(QDir::toNativeSeparators(path), m_output->errorString())};
        m_output.reset();
        return false;
    }
    return true;
}

bool BackupReader::finishFile(BackupFailure& failure)
{
    // There is no open file before the first entry, and that is not an error.
    if (!m_output)
        return true;
    const QString path = m_output->fileName();
    if (!m_output->commit()) {
        failure = {kCannotReadFile, where() + QStringLiteral(": 不能写入文件 %1: %2")
                                                  .arg(QDir::toNativeSeparators(path), m_output->errorString())};
        m_output.reset();
        return false;
    }
    m_output.reset();
    // The time is set after commit, when the final file exists. An invalid date leaves the time
    // the write gave, and opening for Append leaves the contents untouched.
    const QDateTime modified = fromDosDateTime(m_entryDate);
    if (modified.isValid()) {
        QFile file(path);
        if (file.open(QIODevice::Append))
            file.setFileTime(modified, QFileDevice::FileModificationTime);
    }
    return true;
}

// A block is the marker followed by chunks, each a signed length and its bytes, ending at a zero
// length.
bool BackupReader::readBlock(BackupFailure& failure)
{
    char marker[4];
    m_recordOffset = m_offset;
    if (!take(marker, 4, failure))
        return false;
    if (memcmp(marker, kBlockMarker, 4) != 0) {
        failure = invalid(QStringLiteral("数据块标记不是 EC2"));
        return false;
    }
    for (;;) {
        qint32 length = 0;
        m_recordOffset = m_offset;
        if (!takeInt(&length, failure))
            return false;
        if (length == 0)
            return true;
        if (!readChunk(length, failure))
            return false;
    }
}

bool BackupReader::readChunk(qint32 length, BackupFailure& failure)
{
    // A positive length means compressed bytes and a negative one means stored bytes. Either way
    // there are at most kChunkSize bytes, so the valid range is −16384 to 16384.
    if (length < -kChunkSize || length > kChunkSize) {
        failure = invalid(QStringLiteral("数据长度 %1 不对").arg(length));
        return false;
    }
    // Only a file's last chunk may be shorter than kChunkSize, so any chunk after a short one
    // means damage.
    if (m_shortChunkSeen) {
        failure = invalid(QStringLiteral("不足一整块的数据后面还有数据"));
        return false;
    }
    const int size = std::abs(length);
    // m_buffer and m_inflated are members reused from chunk to chunk.
    m_buffer.resize(size);
    if (!take(m_buffer.data(), size, failure))
        return false;
    const QByteArray* bytes = &m_buffer;
    if (length > 0) {
        switch (inflateChunk(m_buffer.constData(), size, m_inflated)) {
        case InflateOutcome::Ok:
            break;
        case InflateOutcome::NotOneStream:
            failure = invalid(QStringLiteral("压缩数据损坏"));
            return false;
        case InflateOutcome::TooLong:
            failure = invalid(QStringLiteral("压缩数据解压后超过 %1 字节").arg(kChunkSize));
            return false;
        }
        // Compressed chunks are written from m_inflated, and stored ones straight from m_buffer.
        bytes = &m_inflated;
    }
    // For example, a 40000-byte file comes as 16384, 16384 and 7232 bytes, and only the last chunk
    // sets the flag.
    m_shortChunkSeen = bytes->size() < kChunkSize;
    m_done += bytes->size();
    // Checking each chunk keeps everything written within the header's total.
    if (m_done > m_total) {
        failure = invalid(QStringLiteral("解压后的数据超过文件头记载的 %1 字节").arg(m_total));
        return false;
    }
    if (m_output->write(*bytes) != bytes->size()) {
        failure = {kCannotReadFile, where() + QStringLiteral(": 不能写入文件 %1: %2")
                                                  .arg(QDir::toNativeSeparators(m_output->fileName()),
                                                       m_output->errorString())};
        return false;
    }
    // The progress callback is optional and gets bytes done and the total after each chunk.
    if (m_settings.progress)
        m_settings.progress(m_done, m_total);
    return true;
}

bool BackupReader::switchVolume(const QByteArray& record, BackupFailure& failure)
{
    const int number = volumeRecordNumber(record);
    // Only the next volume in order is accepted, so from volume 1 the record must name 2.
    if (number != m_volumeNumber + 1) {
        failure = invalid(QStringLiteral("分卷记录 %1 不对").arg(QString::fromLatin1(record)));
        return false;
    }
    // The current volume is closed before the next one is asked for.
    m_volume.reset();
    const QString prompt = QStringLiteral("请插入一个空白的磁盘%s并且按《确定》按钮继续。");
    // The prompt repeats while the file is absent, and Cancel ends the run.
    while (!QFileInfo::exists(volumeFileName(m_archiveFile, number))) {
        // The text holds a literal %s, which is replaced by the volume number.
        if (!AskOkCancel(QString(prompt).replace(QLatin1String("%s"), QString::number(number)))) {
            failure = {kCannotReadArchive, QStringLiteral("没有找到第 %1 卷 %2")
                                               .arg(number)
                                               .arg(QDir::toNativeSeparators(volumeFileName(m_archiveFile, number)))};
            return false;
        }
    }
    return openVolume(number, failure);
}

bool BackupReader::openVolume(int number, BackupFailure& failure)
{
    // Volume 1 is the archive file itself, and later ones get a three-digit suffix, so 2 opens the
    // archive name + ".002".
    auto file = std::make_unique<QFile>(volumeFileName(m_archiveFile, number));
    m_volumeNumber = number;
    // Offsets restart at 0 because they count within each volume.
    m_offset = 0;
    m_recordOffset = 0;
    if (!file->open(QIODevice::ReadOnly)) {
        failure = {kCannotReadArchive, QStringLiteral("不能打开备份文件 %1: %2")
                                           .arg(QDir::toNativeSeparators(file->fileName()), file->errorString())};
        return false;
    }
    m_volume = std::move(file);
    return true;
}

bool BackupReader::take(char* data, qint64 size, BackupFailure& failure)
{
    qint64 got = 0;
    while (got < size) {
        // Reads until size bytes arrive. A read of 0 or an error stops the loop.
        const qint64 n = m_volume->read(data + got, size - got);
        if (n <= 0)
            break;
        got += n;
    }
    // m_offset counts what was read even on a short read, so the message gives where the volume
    // ran out.
    m_offset += got;
    if (got < size) {
        failure = {kCannotReadArchive, where() + QStringLiteral(": 备份文件在第 %1 字节处中断").arg(m_offset)};
        return false;
    }
    return true;
}

bool BackupReader::takeInt(qint32* value, BackupFailure& failure)
{
    char bytes[4];
    const qint64 at = m_offset;
    if (!take(bytes, 4, failure))
        return false;
    // m_recordOffset is set only after a full read, and it points at the integer's first byte.
    m_recordOffset = at;
    *value = readInt32(bytes);
    return true;
}

} // namespace qz::backup
