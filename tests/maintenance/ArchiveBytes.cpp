/*
 * Reads and writes the archive format with code of its own, so tests can check the program's
 * archives and feed it hand-made ones. Cursor reads little-endian fields from a list of volume
 * buffers and never crosses into the next volume on its own. parseBlock reads one marker and its
 * chunks, and parseArchive walks the header, the entries and the volume records, calling
 * parseBlock for each block. The parsers record the first fault as text in the result and stop
 * there; nothing is thrown. ArchiveBuilder appends the same fields in the same byte order, one
 * call per field.
 */
#include "ArchiveBytes.h"

#include <QFile>

#include <zlib.h>

#include <random>

namespace qz::test {

namespace {

// Holds a reference to the volume list, so the list must outlive the Cursor; parseArchive's
// parameter does. Reads stay inside the current volume until nextVolume is called.
class Cursor {
public:
    explicit Cursor(const QList<QByteArray>& volumes)
        : m_volumes(volumes)
    {
    }
    // Little-endian: bytes 01 00 00 00 give 1, and FF FF FF FF give -1 once cast to qint32.
    bool int32(qint32* value)
    {
        QByteArray b;
        if (!take(4, &b))
            return false;
        const auto* u = reinterpret_cast<const unsigned char*>(b.constData());
        *value = qint32(std::uint32_t(u[0]) | std::uint32_t(u[1]) << 8 | std::uint32_t(u[2]) << 16
                        | std::uint32_t(u[3]) << 24);
        return true;
    }
    bool take(qsizetype n, QByteArray* out)
    {
        const QByteArray& v = m_volumes.at(m_volume);
        // A negative count, or one running past the current volume, fails and leaves the position
        // unchanged; a count of 0 succeeds with an empty result.
        if (n < 0 || m_pos + n > v.size())
            return false;
        *out = v.mid(m_pos, n);
        m_pos += n;
        return true;
    }
    bool nextVolume()
    {
        // On the last volume it fails and changes nothing.
        if (m_volume + 1 >= m_volumes.size())
            return false;
        ++m_volume;
        m_pos = 0;
        return true;
    }
    bool atVolumeEnd() const { return m_pos == m_volumes.at(m_volume).size(); }
    bool lastVolume() const { return m_volume + 1 == m_volumes.size(); }

private:
    const QList<QByteArray>& m_volumes;
    int m_volume = 0;
    qsizetype m_pos = 0;
};

bool parseBlock(Cursor& in, ParsedEntry& entry, QString& fault)
{
    QByteArray marker;
    if (!in.take(4, &marker) || marker != QByteArray("EC2\0", 4)) {
        fault = QStringLiteral("no block marker");
        return false;
    }
    // The block is counted as soon as its marker is read, so blocks includes a block that later
    // faults.
    ++entry.blocks;
    for (;;) {
        qint32 n = 0;
        if (!in.int32(&n)) {
            fault = QStringLiteral("cut in a block");
            return false;
        }
        // A zero length ends the block; positive lengths are compressed sizes and negative ones
        // are stored sizes.
        if (n == 0)
            return true;
        ParsedChunk chunk;
        chunk.length = n;
        QByteArray data;
        // Negating after widening to qsizetype keeps the most negative qint32 from overflowing.
        if (!in.take(n > 0 ? n : -qsizetype(n), &data)) {
            fault = QStringLiteral("cut in a chunk");
            return false;
        }
        if (n > 0) {
            // Output is capped at 16384 bytes, the builder's chunk size; a chunk that inflates to
            // more makes uncompress fail and reports a bad zlib stream.
            chunk.content.resize(16384);
            uLongf size = 16384;
            if (uncompress(reinterpret_cast<Bytef*>(chunk.content.data()), &size,
                           reinterpret_cast<const Bytef*>(data.constData()), uLong(data.size()))
                != Z_OK) {
                fault = QStringLiteral("bad zlib stream");
                return false;
            }
            // uncompress sets size to the bytes actually written, and the resize trims the buffer
            // to that.
            chunk.content.resize(qsizetype(size));
        } else {
            chunk.content = data;
        }
        entry.chunks.append(chunk);
    }
}

} // namespace

// Chunks of every block are joined in order, so an entry split across volumes reads back whole.
QByteArray ParsedEntry::content() const
{
    QByteArray all;
    for (const ParsedChunk& c : chunks)
        all += c.content;
    return all;
}

ParsedArchive parseArchive(const QList<QByteArray>& volumes)
{
    ParsedArchive archive;
    Cursor in(volumes);
    QByteArray title;
    // A negative title length makes take fail, which is reported as a cut header.
    if (!in.int32(&archive.titleLength) || !in.take(archive.titleLength, &title) || !in.int32(&archive.total)
        || !in.int32(&archive.fileCount)) {
        archive.fault = QStringLiteral("cut header");
        return archive;
    }
    for (;;) {
        qint32 length = 0;
        if (!in.int32(&length)) {
            archive.fault = QStringLiteral("cut before a name");
            return archive;
        }
        if (length == 0) {
            archive.endMarker = true;
            // The end marker must sit exactly at the end of the last volume; otherwise endMarker
            // is still set but a fault is recorded too.
            if (!in.atVolumeEnd() || !in.lastVolume())
                archive.fault = QStringLiteral("bytes after the end");
            return archive;
        }
        QByteArray name;
        if (length < 0 || !in.take(length, &name)) {
            archive.fault = QStringLiteral("bad name");
            return archive;
        }
        if (name.startsWith("NEXT:DISK")) {
            // The record is kept before it is checked, so a misplaced one still appears in
            // volumeRecords.
            archive.volumeRecords.append(name);
            // A volume record needs an earlier entry, must close its volume and needs a next
            // volume; the block after it continues the last entry.
            if (archive.entries.isEmpty() || !in.atVolumeEnd() || !in.nextVolume()) {
                archive.fault = QStringLiteral("volume record out of place");
                return archive;
            }
            if (!parseBlock(in, archive.entries.last(), archive.fault))
                return archive;
            continue;
        }
        ParsedEntry entry;
        entry.name = name;
        qint32 date = 0;
        if (!in.int32(&date)) {
            archive.fault = QStringLiteral("cut date");
            return archive;
        }
        // The date is read as a signed field and kept as its unsigned bit pattern.
        entry.date = std::uint32_t(date);
        // The entry is appended before its block is parsed, so a faulting block leaves a partial
        // entry in entries.
        archive.entries.append(entry);
        if (!parseBlock(in, archive.entries.last(), archive.fault))
            return archive;
    }
}

ParsedArchive parseArchiveFile(const QString& path)
{
    QList<QByteArray> volumes{readFile(path)};
    // Volume numbers have three digits with leading zeros (2 becomes ".002"); the search stops at
    // the first missing number.
    for (int n = 2; QFile::exists(path + QStringLiteral(".%1").arg(n, 3, 10, QLatin1Char('0'))); ++n)
        volumes.append(readFile(path + QStringLiteral(".%1").arg(n, 3, 10, QLatin1Char('0'))));
    return parseArchive(volumes);
}

ArchiveBuilder& ArchiveBuilder::int32(qint32 value)
{
    const auto v = std::uint32_t(value);
    for (int shift = 0; shift < 32; shift += 8)
        m_bytes.append(char((v >> shift) & 0xff));
    return *this;
}

ArchiveBuilder& ArchiveBuilder::raw(const QByteArray& bytes)
{
    m_bytes.append(bytes);
    return *this;
}

ArchiveBuilder& ArchiveBuilder::header(qint32 total, qint32 fileCount)
{
    // The title length is 0 and no title bytes follow.
    return int32(0).int32(total).int32(fileCount);
}

ArchiveBuilder& ArchiveBuilder::entry(const QByteArray& name, std::uint32_t date)
{
    // The name length counts bytes, not characters.
    return int32(qint32(name.size())).raw(name).int32(qint32(date));
}

ArchiveBuilder& ArchiveBuilder::marker()
{
    return raw(QByteArray("EC2\0", 4));
}

ArchiveBuilder& ArchiveBuilder::compressed(const QByteArray& chunk)
{
    const QByteArray z = zlibCompress(chunk);
    return int32(qint32(z.size())).raw(z);
}

ArchiveBuilder& ArchiveBuilder::stored(const QByteArray& chunk)
{
    // A negative length marks the chunk as stored, the reverse of compressed.
    return int32(-qint32(chunk.size())).raw(chunk);
}

ArchiveBuilder& ArchiveBuilder::block(const QByteArray& content)
{
    marker();
    // Empty content writes only a marker and a terminator, the block shape of an empty file.
    for (qsizetype at = 0; at < content.size(); at += 16384)
        compressed(content.mid(at, 16384));
    return terminator();
}

QByteArray zlibCompress(const QByteArray& data, int level)
{
    // compressBound gives the largest possible output, so the buffer is shrunk to the real size
    // afterwards.
    QByteArray out(qsizetype(compressBound(uLong(data.size()))), Qt::Uninitialized);
    uLongf size = uLongf(out.size());
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.constData()),
              uLong(data.size()), level);
    out.resize(qsizetype(size));
    return out;
}

QByteArray randomBytes(qsizetype size, std::uint32_t seed)
{
    // A fixed seed gives the same bytes on every run, which keeps sizes and archives repeatable;
    // each draw contributes its low byte.
    std::mt19937 engine(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& c : bytes)
        c = char(engine() & 0xff);
    return bytes;
}

QByteArray textBytes(qsizetype size, std::uint32_t seed)
{
    static const char* words[] = {"收货人", "北京市", "海淀区", "快递单", " ", "13800138000", "\n", "ABC", "2026-03-07"};
    std::mt19937 engine(seed);
    QByteArray bytes;
    while (bytes.size() < size)
        bytes.append(words[engine() % (sizeof words / sizeof *words)]);
    // The last word may be cut short, even inside a multibyte word, so the result is exactly size
    // bytes.
    bytes.truncate(size);
    return bytes;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // True only if the file opened and every byte was written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace qz::test
