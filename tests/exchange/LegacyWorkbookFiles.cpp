#include "LegacyWorkbookFiles.h"

#include <QFile>
#include <QStringEncoder>

#include <cstring>

namespace qz::test {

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
    qint64 at = globals.size() + entrySize * book.sheets.size() + 4;
    QByteArray list;
    QByteArray sheets;
    for (const LegacyBook::Sheet& sheet : book.sheets) {
        list += biffRecord(0x0085, le32(std::uint32_t(at + sheets.size())) + '\0' + char(sheet.type) + nameBytes);
        sheets += bof(book.biff8, sheet.type == 0 ? 0x0010 : 0x0020) + sheet.records + biffRecord(0x000A, {});
    }
    return globals + list + biffRecord(0x000A, {}) + sheets;
}

QByteArray compoundFile(const QByteArray& stream, const QString& name,
                        const std::function<void(std::vector<std::uint32_t>& fat)>& damage)
{
    constexpr std::uint32_t kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kFatSector = 0xFFFFFFFD;
    QByteArray data = stream;
    if (data.size() < 4096)
        data.append(QByteArray(4096 - data.size(), '\0')); // kept out of the small-stream area
    const std::uint32_t dataSectors = std::uint32_t((data.size() + 511) / 512);
    data.append(QByteArray(int(dataSectors * 512 - data.size()), '\0'));
    std::uint32_t fatSectors = 1;
    while ((dataSectors + 1 + fatSectors) > fatSectors * 128)
        ++fatSectors;
    std::vector<std::uint32_t> fat(fatSectors * 128, kFree);
    for (std::uint32_t i = 0; i < dataSectors; ++i)
        fat[i] = i + 1 == dataSectors ? kEnd : i + 1;
    fat[dataSectors] = kEnd; // the directory
    for (std::uint32_t i = 0; i < fatSectors; ++i)
        fat[dataSectors + 1 + i] = kFatSector;
    if (damage)
        damage(fat);

    auto entry = [](const QString& entryName, int type, std::uint32_t child, std::uint32_t start, std::uint32_t size) {
        QByteArray raw(128, '\0');
        for (int i = 0; i < entryName.size(); ++i) {
            raw[2 * i] = char(entryName[i].unicode() & 0xFF);
            raw[2 * i + 1] = char(entryName[i].unicode() >> 8);
        }
        raw.replace(0x40, 2, le16(int(entryName.size() + 1) * 2));
        raw[0x42] = char(type);
        raw[0x43] = 1;
        raw.replace(0x44, 4, le32(0xFFFFFFFF));
        raw.replace(0x48, 4, le32(0xFFFFFFFF));
        raw.replace(0x4C, 4, le32(child));
        raw.replace(0x74, 4, le32(start));
        raw.replace(0x78, 4, le32(size));
        return raw;
    };
    QByteArray directory = entry(QStringLiteral("Root Entry"), 5, 1, kEnd, 0) +
                           entry(name, 2, 0xFFFFFFFF, 0, std::uint32_t(stream.size() < 4096 ? 4096 : stream.size()));
    directory += entry(QString(), 0, 0xFFFFFFFF, 0, 0) + entry(QString(), 0, 0xFFFFFFFF, 0, 0);

    QByteArray header(512, '\0');
    header.replace(0, 8, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    header.replace(0x18, 2, le16(0x3E));
    header.replace(0x1A, 2, le16(3));
    header.replace(0x1C, 2, le16(0xFFFE));
    header.replace(0x1E, 2, le16(9));
    header.replace(0x20, 2, le16(6));
    header.replace(0x2C, 4, le32(fatSectors));
    header.replace(0x30, 4, le32(dataSectors));
    header.replace(0x38, 4, le32(4096));
    header.replace(0x3C, 4, le32(kEnd));
    header.replace(0x44, 4, le32(kEnd));
    for (int i = 0; i < 109; ++i)
        header.replace(0x4C + 4 * i, 4, le32(std::uint32_t(i) < fatSectors ? dataSectors + 1 + std::uint32_t(i) : kFree));

    QByteArray fatBytes;
    for (const std::uint32_t next : fat)
        fatBytes += le32(next);
    return header + data + directory + fatBytes;
}

QString writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

} // namespace qz::test
