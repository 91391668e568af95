/*
 * Opens a zip package with libzip and hands out one streaming device per part. openPart refuses a
 * part whose declared size already breaks the expansion ratio. ZipPartDevice then counts the bytes
 * actually inflated on each read, both against the part's own ratio and against a running total
 * kept in the package that all its devices share. It also checks that the bytes are well-formed
 * UTF-8. The first failure is stored as a cause and makes every later read fail.
 */
#include "exchange/ZipPackage.h"

#include "exchange/WorkbookDamage.h"
#include "exchange/WorkbookReader.h"

#include <QFile>

#include <cstring>

#include <zip.h>

namespace qz {

ZipPackage::ZipPackage(const QString& path)
{
    int error = 0;
    m_archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (m_archive)
        return;
    // Only a missing or unopenable file counts as unreadable; every other libzip error, a failed
    // consistency check included, counts as damage.
    const bool unreadable = error == ZIP_ER_NOENT || error == ZIP_ER_OPEN;
    throw WorkbookDamage(unreadable ? workbookCause::unreadable() : workbookCause::damaged());
}

ZipPackage::~ZipPackage()
{
    // zip_discard closes the archive without writing anything back.
    if (m_archive)
        zip_discard(m_archive);
}

std::int64_t ZipPackage::locate(const QString& name) const
{
    QString path = name;
    // Leading slashes are dropped, so "/xl/workbook.xml" matches the entry "xl/workbook.xml"; the
    // lookup answers -1 when nothing matches.
    while (path.startsWith(u'/'))
        path.remove(0, 1);
    return zip_name_locate(m_archive, path.toUtf8().constData(), ZIP_FL_NOCASE | ZIP_FL_ENC_GUESS);
}

bool ZipPackage::contains(const QString& name) const
{
    return locate(name) >= 0;
}

std::unique_ptr<ZipPartDevice> ZipPackage::openPart(const QString& name)
{
    const std::int64_t index = locate(name);
    if (index < 0)
        throw WorkbookDamage(workbookCause::damaged());
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The compressed size is required because both ratio checks are measured against it.
    if (zip_stat_index(m_archive, zip_uint64_t(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_COMP_SIZE))
        throw WorkbookDamage(workbookCause::damaged());
    // What the directory declares is checked first; what is inflated is
    // counted again while reading, because a declaration can lie.
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size > zip_uint64_t(kFreeExpansion) &&
        stat.size > stat.comp_size * zip_uint64_t(kMaxRatio))
        throw WorkbookDamage(workbookCause::tooLarge());
    zip_file_t* file = zip_fopen_index(m_archive, zip_uint64_t(index), 0);
    if (!file)
        throw WorkbookDamage(workbookCause::damaged());
    auto device = std::make_unique<ZipPartDevice>(*this, file, qint64(stat.comp_size));
    // Unbuffered, so each read goes straight to readData and the counts below see every inflated
    // byte.
    device->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    return device;
}

ZipPartDevice::ZipPartDevice(ZipPackage& package, zip_file* file, qint64 compressedSize)
    : m_package(package), m_file(file), m_compressed(compressedSize)
{
}

ZipPartDevice::~ZipPartDevice()
{
    zip_fclose(m_file);
}

qint64 ZipPartDevice::readData(char* data, qint64 maxSize)
{
    // A recorded cause is final: every later read fails the same way.
    if (!m_cause.isEmpty())
        return -1;
    const zip_int64_t got = zip_fread(m_file, data, zip_uint64_t(maxSize));
    if (got < 0) {
        m_cause = workbookCause::damaged(); // inflate or checksum error, or a cut stream
        return -1;
    }
    if (got == 0) {
        // A clean end with a UTF-8 sequence still unfinished means the part stops inside a
        // character.
        if (m_pendingContinuation > 0) {
            m_cause = workbookCause::damaged();
            return -1;
        }
        return 0;
    }
    m_inflated += got;
    m_package.m_total += got;
    // The counts are added before the test, so the read that crosses a limit is itself refused.
    // Example: with 50 KB compressed, 10 MB may be inflated. The next byte exceeds both the free
    // 10 MB and 5 MB (50 KB times 100), so that read fails.
    if ((m_inflated > ZipPackage::kFreeExpansion && m_inflated > m_compressed * ZipPackage::kMaxRatio) ||
        m_package.m_total > ZipPackage::kMaxTotal) {
        m_cause = workbookCause::tooLarge();
        return -1;
    }
    if (!validUtf8(data, got)) {
        m_cause = workbookCause::damaged();
        return -1;
    }
    return got;
}

// Parts are read as UTF-8, the encoding every spreadsheet writes them in;
// bytes that are no UTF-8 (a UTF-16 part included) are damage, caught here
// rather than shown as replacement characters.
bool ZipPartDevice::validUtf8(const char* data, qint64 size)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    qint64 i = 0;
    // low and high alias the members, so a range narrowed by a lead byte at the end of one chunk
    // still applies to the first byte of the next.
    unsigned char& low = m_nextLow;
    unsigned char& high = m_nextHigh;
    while (i < size) {
        const unsigned char b = bytes[i];
        if (m_pendingContinuation > 0) {
            if (b < low || b > high)
                return false;
            // After the first checked continuation byte, the rest of the sequence may use the full
            // 0x80 to 0xBF range.
            low = 0x80, high = 0xBF;
            --m_pendingContinuation;
            ++i;
            continue;
        }
        if (b < 0x80) {
            ++i;
            while (i + 8 <= size) { // plain ASCII eight bytes at a time
                std::uint64_t word;
                std::memcpy(&word, bytes + i, 8);
                // A set high bit in any of the eight bytes ends the fast path; that byte is then
                // checked alone.
                if (word & 0x8080808080808080ULL)
                    break;
                i += 8;
            }
            continue;
        }
        if (b >= 0xC2 && b <= 0xDF) {
            m_pendingContinuation = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            m_pendingContinuation = 2;
            if (b == 0xE0)
                low = 0xA0; // overlong
            else if (b == 0xED)
                high = 0x9F; // surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            m_pendingContinuation = 3;
            if (b == 0xF0)
                low = 0x90;
            else if (b == 0xF4)
                high = 0x8F; // past U+10FFFF
        } else {
            // Stray continuation bytes, 0xC0, 0xC1 and 0xF5 upward are refused. Example: E0 A0 80
            // passes, but E0 9F 80 fails at 9F, because 0xE0 raised the low bound to 0xA0.
            return false;
        }
        ++i;
    }
    return true;
}

} // namespace qz
