#include "exchange/CompoundFile.h"

#include "exchange/WorkbookDamage.h"
#include "exchange/WorkbookReader.h"

#include <QtEndian>

namespace qz {

namespace {

constexpr std::uint32_t kFreeSector = 0xFFFFFFFF;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kNoEntry = 0xFFFFFFFF;
constexpr int kHeaderDifatEntries = 109;
constexpr int kEntrySize = 128;
constexpr std::uint8_t kStorage = 1;
constexpr std::uint8_t kStream = 2;
constexpr std::uint8_t kRoot = 5;

[[noreturn]] void damaged()
{
    throw WorkbookDamage(workbookCause::damaged());
}

std::uint16_t u16(QByteArrayView bytes, qsizetype at)
{
    return qFromLittleEndian<std::uint16_t>(bytes.data() + at);
}

std::uint32_t u32(QByteArrayView bytes, qsizetype at)
{
    return qFromLittleEndian<std::uint32_t>(bytes.data() + at);
}

bool isRun(const std::vector<std::uint32_t>& sectors)
{
    for (std::size_t i = 1; i < sectors.size(); ++i)
        if (sectors[i] != sectors[0] + i)
            return false;
    return true;
}

} // namespace

CompoundFile::CompoundFile(QByteArrayView file) : m_file(file)
{
    readHeader();
    readFat();
    readDirectory();
    readMiniStream();
}

void CompoundFile::readHeader()
{
    static constexpr unsigned char kSignature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    if (m_file.size() < 512 || !m_file.startsWith(QByteArrayView(kSignature, sizeof kSignature)))
        damaged();
    if (u16(m_file, 0x1C) != 0xFFFE)
        damaged();
    m_sectorShift = u16(m_file, 0x1E);
    m_miniShift = u16(m_file, 0x20);
    // 512-byte sectors in version 3, 4096 in version 4; pieces of 64 bytes.
    if ((m_sectorShift != 9 && m_sectorShift != 12) || m_miniShift != 6)
        damaged();
    m_miniCutoff = u32(m_file, 0x38);
    const qint64 sectorSize = qint64(1) << m_sectorShift;
    // The header takes the place of sector -1; a last sector may be cut short.
    m_sectorCount = m_file.size() <= sectorSize ? 0 : std::uint32_t((m_file.size() - 1) / sectorSize);
}

QByteArrayView CompoundFile::sector(std::uint32_t index) const
{
    if (index >= m_sectorCount)
        damaged();
    const qint64 size = qint64(1) << m_sectorShift;
    const qint64 at = (qint64(index) + 1) * size;
    return m_file.sliced(at, std::min(size, m_file.size() - at));
}

// Which sectors hold the FAT: the first 109 listed in the header, the rest in
// a chain of sectors (DIFAT) each ending with the number of the next.
void CompoundFile::readFat()
{
    const std::uint32_t fatSectors = u32(m_file, 0x2C);
    if (fatSectors > m_sectorCount)
        damaged();
    std::vector<std::uint32_t> where;
    where.reserve(fatSectors);
    for (int i = 0; i < kHeaderDifatEntries && where.size() < fatSectors; ++i)
        where.push_back(u32(m_file, 0x4C + 4 * i));
    std::uint32_t next = u32(m_file, 0x44);
    std::vector<bool> seen(m_sectorCount);
    const int perSector = (1 << m_sectorShift) / 4 - 1;
    while (where.size() < fatSectors) {
        if (next >= m_sectorCount || seen[next])
            damaged();
        seen[next] = true;
        const QByteArrayView list = sector(next);
        if (list.size() != (qsizetype(1) << m_sectorShift))
            damaged();
        for (int i = 0; i < perSector && where.size() < fatSectors; ++i)
            where.push_back(u32(list, 4 * i));
        next = u32(list, 4 * perSector);
    }
    const int perFatSector = (1 << m_sectorShift) / 4;
    m_fat.reserve(std::size_t(fatSectors) * std::size_t(perFatSector));
    for (const std::uint32_t index : where) {
        const QByteArrayView entries = sector(index);
        if (entries.size() != (qsizetype(1) << m_sectorShift))
            damaged();
        for (int i = 0; i < perFatSector; ++i)
            m_fat.push_back(u32(entries, 4 * i));
    }
}

// The sectors of a chain, in order: at most `limit` of them, each taken once
// (a chain that comes back to a sector is damage, not a loop to follow), and
// each within `table` and the file.
std::vector<std::uint32_t> CompoundFile::chain(std::uint32_t start, const std::vector<std::uint32_t>& table,
                                               std::size_t limit) const
{
    std::vector<std::uint32_t> sectors;
    std::vector<bool> seen(table.size());
    for (std::uint32_t at = start; at != kEndOfChain && sectors.size() < limit; at = table[at]) {
        if (at >= table.size() || seen[at])
            damaged();
        seen[at] = true;
        sectors.push_back(at);
    }
    return sectors;
}

void CompoundFile::readDirectory()
{
    const std::vector<std::uint32_t> sectors = chain(u32(m_file, 0x30), m_fat, m_sectorCount);
    for (const std::uint32_t index : sectors) {
        const QByteArrayView bytes = sector(index);
        for (qsizetype at = 0; at + kEntrySize <= bytes.size(); at += kEntrySize) {
            const QByteArrayView raw = bytes.sliced(at, kEntrySize);
            Entry entry;
            entry.type = std::uint8_t(raw[0x42]);
            const int nameBytes = u16(raw, 0x40);
            if (entry.type != 0 && nameBytes >= 2 && nameBytes <= 64)
                entry.name = QString::fromUtf16(reinterpret_cast<const char16_t*>(raw.data()), nameBytes / 2 - 1);
            entry.left = u32(raw, 0x44);
            entry.right = u32(raw, 0x48);
            entry.child = u32(raw, 0x4C);
            entry.start = u32(raw, 0x74);
            // Version 3 files may leave garbage in the high half of the size.
            entry.size = m_sectorShift == 9 ? u32(raw, 0x78) : qFromLittleEndian<std::uint64_t>(raw.data() + 0x78);
            m_entries.push_back(std::move(entry));
        }
    }
    if (m_entries.empty() || m_entries.front().type != kRoot)
        damaged();
}

// Small streams live in 64-byte pieces inside the root entry's stream.
void CompoundFile::readMiniStream()
{
    const std::uint32_t miniFatSectors = u32(m_file, 0x40);
    if (miniFatSectors == 0 || u32(m_file, 0x3C) == kEndOfChain)
        return;
    if (miniFatSectors > m_sectorCount)
        damaged();
    for (const std::uint32_t index : chain(u32(m_file, 0x3C), m_fat, miniFatSectors)) {
        const QByteArrayView entries = sector(index);
        for (qsizetype at = 0; at + 4 <= entries.size(); at += 4)
            m_miniFat.push_back(u32(entries, at));
    }
    Entry root = m_entries.front();
    root.type = kStorage; // its stream is always in whole sectors
    m_miniStream = streamBytes(root);
}

QByteArray CompoundFile::streamBytes(const Entry& entry) const
{
    if (entry.size > std::uint64_t(m_file.size()))
        damaged(); // no stream is larger than the file that holds it
    const bool mini = entry.type == kStream && entry.size < m_miniCutoff;
    const int shift = mini ? m_miniShift : m_sectorShift;
    const qint64 pieceSize = qint64(1) << shift;
    const std::size_t pieces = std::size_t((qint64(entry.size) + pieceSize - 1) >> shift);
    if (entry.size == 0)
        return QByteArray("");
    const std::vector<std::uint32_t> sectors = chain(entry.start, mini ? m_miniFat : m_fat, pieces);
    if (sectors.size() < pieces)
        damaged(); // the chain ends before the stream does
    if (!mini && isRun(sectors)) {
        // Writers usually lay a stream out in consecutive sectors: it is used
        // where it lies, without a copy.
        const qint64 at = (qint64(sectors.front()) + 1) << shift;
        if (at + qint64(entry.size) > m_file.size())
            damaged(); // the file ends inside the stream
        return QByteArray::fromRawData(m_file.data() + at, qsizetype(entry.size));
    }
    QByteArray bytes;
    bytes.reserve(qsizetype(entry.size));
    qint64 left = qint64(entry.size);
    for (const std::uint32_t index : sectors) {
        QByteArrayView piece;
        if (mini) {
            const qint64 at = qint64(index) << shift;
            if (at + std::min(pieceSize, left) > m_miniStream.size())
                damaged();
            piece = QByteArrayView(m_miniStream).sliced(at, std::min(pieceSize, m_miniStream.size() - at));
        } else {
            piece = sector(index);
        }
        const qint64 take = std::min(left, qint64(piece.size()));
        if (take < std::min(left, pieceSize))
            damaged(); // the file ends inside the stream
        bytes.append(piece.first(take));
        left -= take;
    }
    return bytes;
}

// The directory is a tree per storage; the top level hangs under the root.
int CompoundFile::topLevelEntry(QStringView name) const
{
    std::vector<bool> seen(m_entries.size());
    std::vector<std::uint32_t> pending{m_entries.front().child};
    while (!pending.empty()) {
        const std::uint32_t at = pending.back();
        pending.pop_back();
        if (at == kNoEntry)
            continue;
        if (at >= m_entries.size() || seen[at])
            damaged();
        seen[at] = true;
        const Entry& entry = m_entries[at];
        if (entry.type == kStream && entry.name.compare(name, Qt::CaseInsensitive) == 0)
            return int(at);
        pending.push_back(entry.left);
        pending.push_back(entry.right);
    }
    return -1;
}

QByteArray CompoundFile::stream(QStringView name) const
{
    const int at = topLevelEntry(name);
    return at < 0 ? QByteArray() : streamBytes(m_entries[std::size_t(at)]);
}

} // namespace qz
