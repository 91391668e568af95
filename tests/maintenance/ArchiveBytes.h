#pragma once

// Archives read and built byte by byte in the tests, independently of the
// program's reader and writer: a small parser that walks what the writer
// wrote, and a builder for archives of any shape, sound or damaged.

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

namespace qz::test {

struct ParsedChunk {
    qint32 length = 0;   // as stored: negative for a stored chunk
    QByteArray content;  // the chunk's bytes once inflated
};

struct ParsedEntry {
    QByteArray name;
    std::uint32_t date = 0;
    int blocks = 0;      // one plus one per volume the entry crosses
    QList<ParsedChunk> chunks;
    QByteArray content() const;
};

struct ParsedArchive {
    qint32 titleLength = -1;
    qint32 total = -1;
    qint32 fileCount = -1;
    QList<ParsedEntry> entries;
    QList<QByteArray> volumeRecords;
    bool endMarker = false;
    QString fault;  // empty when the archive walked cleanly to its end
};

// Walks the archive in `volumes` (the first, then the next ones in order).
ParsedArchive parseArchive(const QList<QByteArray>& volumes);
// Reads `path` and any volumes beside it (path.002, path.003, ...).
ParsedArchive parseArchiveFile(const QString& path);

// Builds archives: each call appends the bytes of one field.
class ArchiveBuilder {
public:
    ArchiveBuilder& int32(qint32 value);
    ArchiveBuilder& raw(const QByteArray& bytes);
    ArchiveBuilder& header(qint32 total, qint32 fileCount);
    // Name length, name (UTF-8 is GB18030 for ASCII) and a date.
    ArchiveBuilder& entry(const QByteArray& name, std::uint32_t date = 0x5a210000);
    ArchiveBuilder& marker();
    // A chunk compressed alone at level 1.
    ArchiveBuilder& compressed(const QByteArray& chunk);
    ArchiveBuilder& stored(const QByteArray& chunk);
    ArchiveBuilder& terminator() { return int32(0); }
    // Marker, chunks of 16384 (compressed), terminator.
    ArchiveBuilder& block(const QByteArray& content);
    ArchiveBuilder& end() { return int32(0); }
    const QByteArray& bytes() const { return m_bytes; }
    qsizetype size() const { return m_bytes.size(); }

private:
    QByteArray m_bytes;
};

QByteArray zlibCompress(const QByteArray& data, int level = 1);
QByteArray randomBytes(qsizetype size, std::uint32_t seed);
// Text that compresses well but not trivially.
QByteArray textBytes(qsizetype size, std::uint32_t seed);

bool writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

} // namespace qz::test
