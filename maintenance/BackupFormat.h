#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace qz::backup {

// The archive is a stream of 32-bit signed little-endian integers, names and
// data blocks; these values fix its layout and are shared by writer and reader.

// A file is cut into chunks of this size (the last one shorter), each
// compressed by itself into a buffer of the same size.
inline constexpr int kChunkSize = 16384;
// Every data block opens with these four bytes.
inline constexpr char kBlockMarker[4] = {'E', 'C', '2', '\0'};
// A volume is closed once its position reaches the limit less this margin:
// room for one entry header and one whole chunk.
inline constexpr qint64 kVolumeMargin = 16484;
// The longest name a reader accepts; longer ones come only from damage.
inline constexpr int kMaxNameLength = 4096;
// A volume record in place of an entry name: the text and the next volume's
// three-digit number; the next volume is the archive name + "." + number.
inline const QByteArray kVolumePrefix = QByteArrayLiteral("NEXT:DISK");
inline constexpr int kVolumeRecordLength = 12;
// The total is one signed 32-bit field, so an archive holds less than 2 GiB.
inline constexpr qint64 kMaxTotalSize = 0x7fffffff;

inline QString volumeFileName(const QString& archiveFile, int volume)
{
    return volume <= 1 ? archiveFile
                       : archiveFile + QLatin1Char('.') + QString::number(volume).rightJustified(3, QLatin1Char('0'));
}

inline void appendInt32(QByteArray& out, qint32 value)
{
    const auto v = static_cast<std::uint32_t>(value);
    const char bytes[4] = {char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff), char((v >> 24) & 0xff)};
    out.append(bytes, 4);
}

inline qint32 readInt32(const char* p)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return static_cast<qint32>(std::uint32_t(u[0]) | (std::uint32_t(u[1]) << 8) | (std::uint32_t(u[2]) << 16)
                               | (std::uint32_t(u[3]) << 24));
}

} // namespace qz::backup
