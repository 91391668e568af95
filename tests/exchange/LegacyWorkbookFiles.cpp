/*
 * Builds legacy binary workbook bytes in memory: little-endian helpers feed biffRecord, which
 * frames every record as type, body length and body. legacyWorkbookStream lays out the book's
 * records, then a sheet list whose entries hold the byte offsets of the sheet sections, then those
 * sections. compoundFile wraps such a stream in 512-byte sectors with a header, a directory and a
 * sector table, and lets a caller alter the table before it is written.
 */
#include "LegacyWorkbookFiles.h"

#include <QFile>
#include <QStringEncoder>

#include <cstring>

namespace qz::test {

// Low byte first, with bits above 16 dropped: 0x1234 gives 34 12.
QByteArray le16(int value)
{
    QByteArray bytes(2, '\0');
    bytes[0] = char(value & 0xFF);
    bytes[1] = char((value >> 8) & 0xFF);
    return bytes;
}

QByteArray le32(std::uint32_t value)
{
    return le16(int(value & 0xFFFF)) + le16(int(value >> 16));
}

QByteArray le64(double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return le32(std::uint32_t(bits)) + le32(std::uint32_t(bits >> 32));
}

QByteArray biffRecord(std::uint16_t type, const QByteArray& body)
{
    return le16(type) + le16(int(body.size())) + body;
}

// The count is in characters: "ab" gives 02 00 00 61 62, and any character at or above 256 makes
// the whole text two bytes per character with flag 1.
QByteArray biffText(const QString& text)
{
    bool latin = true;
    for (QChar c : text)
        latin = latin && c.unicode() < 256;
    if (latin)
        return le16(int(text.size())) + '\0' + text.toLatin1();
    QByteArray wide;
    for (QChar c : text)
        wide += le16(c.unicode());
    return le16(int(text.size())) + '\1' + wide;
}

QByteArray cellStart(int row, int column, int xf)
{
    return le16(row) + le16(column) + le16(xf);
}

namespace {

// Version word 0x0600 for biff8 and 0x0500 otherwise, then the section kind and 12 or 4 zero
// bytes.
QByteArray bof(bool biff8, int kind)
{
    return biffRecord(0x0809, biff8 ? le16(0x0600) + le16(kind) + QByteArray(12, '\0') : le16(0x0500) + le16(kind) + QByteArray(4, '\0'));
}

QByteArray eightBit(const QString& text, int codePage)
{
    QStringEncoder encoder(codePage == 936 ? "GB18030" : "windows-1252");
    return encoder(text);
}

} // namespace

QByteArray legacyWorkbookStream(const LegacyBook& book)
{
    QByteArray globals = bof(book.biff8, 0x0005);
    globals += biffRecord(0x0042, le16(book.codePage));
    globals += biffRecord(0x0022, le16(book.system1904 ? 1 : 0));
    for (const auto& [id, code] : book.formats) {
        const QByteArray text = book.biff8 ? biffText(code) : QByteArray(1, char(eightBit(code, book.codePage).size())) + eightBit(code, book.codePage);
        globals += biffRecord(0x041E, le16(id) + text);
    }
    for (const int format : book.xfFormats)
        globals += biffRecord(0x00E0, le16(0) + le16(format) + QByteArray(book.biff8 ? 16 : 12, '\0'));
    globals += book.bookRecords;
    // Each sheet's entry holds the offset of the sheet's records, which
    // follow the list and the book's end record.
    const QByteArray nameBytes = book.biff8 ? QByteArray("\1\0a", 3) : QByteArray("\1a", 2);
    const qint64 entrySize = 4 + 6 + nameBytes.size();
    // With biff8 an entry is 4 + 6 + 3 = 13 bytes. For 100 bytes of book records and two sheets,
    // the first section starts at 100 + 26 + 4 = 130, the 4 being the empty end record. Each later
    // section starts at 130 plus the bytes of the sections before it.
    qint64 at = globals.size() + entrySize * book.sheets.size() + 4;
    QByteArray list;
    QByteArray sheets;
    for (const LegacyBook::Sheet& sheet : book.sheets) {
        list += biffRecord(0x0085, le32(std::uint32_t(at + sheets.size())) + '\0' + char(sheet.type) + nameBytes);
        // Kind 0x0010 for type 0 and 0x0020 for any other type; each section closes with its own
        // end record.
        sheets += bof(book.biff8, sheet.type == 0 ? 0x0010 : 0x0020) + sheet.records + biffRecord(0x000A, {});
    }
    return globals + list + biffRecord(0x000A, {}) + sheets;
}

namespace {

constexpr std::uint32_t kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kFatSector = 0xFFFFFFFD;

// The name is stored as UTF-16 little-endian, with its byte length including the terminator at
// 0x40 ("Workbook" gives 18, an empty name 0); both sibling links are set free.
QByteArray directoryEntry(const QString& name, int type, std::uint32_t child, std::uint32_t start, std::uint32_t size)
{
    QByteArray raw(128, '\0');
    for (int i = 0; i < name.size(); ++i) {
        raw[2 * i] = char(name[i].unicode() & 0xFF);
        raw[2 * i + 1] = char(name[i].unicode() >> 8);
    }
    raw.replace(0x40, 2, le16(name.isEmpty() ? 0 : int(name.size() + 1) * 2));
    raw[0x42] = char(type);
    raw[0x43] = 1;
    raw.replace(0x44, 4, le32(kFree));
    raw.replace(0x48, 4, le32(kFree));
    raw.replace(0x4C, 4, le32(child));
    raw.replace(0x74, 4, le32(start));
    raw.replace(0x78, 4, le32(size));
    return raw;
}

// Zero-pads to the next multiple of unit: 130 bytes with unit 64 become 192, and 128 bytes stay
// 128.
QByteArray padded(QByteArray bytes, int unit)
{
    bytes.append(QByteArray(int((unit - bytes.size() % unit) % unit), '\0'));
    return bytes;
}

} // namespace

QByteArray compoundFile(const QByteArray& stream, const QString& name,
                        const std::function<void(std::vector<std::uint32_t>& fat)>& damage, StreamLayout layout)
{
    // Sectors: the stream (or the small-stream area and its table), the
    // directory, then the sector table itself.
    QByteArray data;
    std::uint32_t streamStart = 0;
    std::uint32_t streamSize = std::uint32_t(stream.size());
    std::uint32_t rootStart = kEnd, rootSize = 0, miniFatStart = kEnd, miniFatSectors = 0;
    std::vector<std::uint32_t> chainOf; // physical sector of each data sector in chain order
    if (layout == StreamLayout::Small) {
        const QByteArray mini = padded(stream, 64);
        const std::uint32_t pieces = std::uint32_t(mini.size() / 64);
        QByteArray miniFat;
        // Pieces chain in order: three pieces give entries 1, 2, end, then free through all 128
        // entries, which fill one 512-byte sector.
        for (std::uint32_t i = 0; i < 128; ++i)
            miniFat += le32(i + 1 < pieces ? i + 1 : i + 1 == pieces ? kEnd : kFree);
        data = padded(mini, 512);
        // The small-stream area is the root entry's own stream, starting at sector 0 and sized by
        // the padded pieces.
        rootStart = 0;
        rootSize = std::uint32_t(mini.size());
        for (std::uint32_t i = 0; i < data.size() / 512; ++i)
            chainOf.push_back(i);
        miniFatStart = std::uint32_t(data.size() / 512);
        miniFatSectors = 1;
        data += miniFat;
    } else {
        // Streams under 4096 bytes belong in the small-stream area; padding keeps this one out.
        QByteArray big = stream.size() < 4096 ? stream + QByteArray(4096 - stream.size(), '\0') : stream;
        streamSize = std::uint32_t(big.size());
        big = padded(big, 512);
        const std::uint32_t count = std::uint32_t(big.size() / 512);
        for (std::uint32_t i = 0; i < count; ++i)
            chainOf.push_back(layout == StreamLayout::Reversed ? count - 1 - i : i);
        data = QByteArray(big.size(), '\0');
        for (std::uint32_t i = 0; i < count; ++i)
            data.replace(qsizetype(chainOf[i]) * 512, 512, big.mid(qsizetype(i) * 512, 512));
        streamStart = chainOf.front();
    }
    const std::uint32_t dataSectors = std::uint32_t(data.size() / 512);
    const std::uint32_t directorySector = dataSectors;
    std::uint32_t fatSectors = 1;
    // Grows the table until its 128 entries per sector cover the data, the directory and the
    // table's own sectors: 8 data sectors need 8 + 1 + 1 = 10 entries, so one table sector.
    while (directorySector + 1 + fatSectors > fatSectors * 128)
        ++fatSectors;
    std::vector<std::uint32_t> fat(fatSectors * 128, kFree);
    for (std::size_t i = 0; i < chainOf.size(); ++i)
        fat[chainOf[i]] = i + 1 < chainOf.size() ? chainOf[i + 1] : kEnd;
    if (miniFatSectors == 1)
        fat[miniFatStart] = kEnd;
    fat[directorySector] = kEnd;
    for (std::uint32_t i = 0; i < fatSectors; ++i)
        fat[directorySector + 1 + i] = kFatSector;
    // damage sees the finished table; the header's table count and locations come from fatSectors
    // and directorySector, so they stay as computed.
    if (damage)
        damage(fat);

    // Four 128-byte entries fill the directory sector: the root, whose child is the stream entry
    // at index 1, then the stream entry and two empty ones.
    QByteArray directory = directoryEntry(QStringLiteral("Root Entry"), 5, 1, rootStart, rootSize) +
                           directoryEntry(name, 2, kFree, streamStart, streamSize) +
                           directoryEntry(QString(), 0, kFree, 0, 0) + directoryEntry(QString(), 0, kFree, 0, 0);

    QByteArray header(512, '\0');
    header.replace(0, 8, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    header.replace(0x18, 2, le16(0x3E));
    // Major version 3; the shifts 9 and 6 below match the 512-byte sectors and 64-byte pieces
    // built above.
    header.replace(0x1A, 2, le16(3));
    header.replace(0x1C, 2, le16(0xFFFE));
    header.replace(0x1E, 2, le16(9));
    header.replace(0x20, 2, le16(6));
    header.replace(0x2C, 4, le32(fatSectors));
    header.replace(0x30, 4, le32(directorySector));
    header.replace(0x38, 4, le32(4096));
    header.replace(0x3C, 4, le32(miniFatStart));
    header.replace(0x40, 4, le32(miniFatSectors));
    header.replace(0x44, 4, le32(kEnd));
    // Every table sector is listed in the header's 109 slots, so no extra index sector is chained.
    for (int i = 0; i < 109; ++i)
        header.replace(0x4C + 4 * i, 4,
                       le32(std::uint32_t(i) < fatSectors ? directorySector + 1 + std::uint32_t(i) : kFree));

    QByteArray fatBytes;
    for (const std::uint32_t next : fat)
        fatBytes += le32(next);
    return header + data + directory + fatBytes;
}

// Returns the path whether or not the write happened.
QString writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

} // namespace qz::test
