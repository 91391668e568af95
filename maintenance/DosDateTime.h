#pragma once

#include <QDateTime>

#include <cstdint>

namespace qz::backup {

// The archive dates a file the way a FAT directory does: (date << 16) | time
// in local time, seconds halved. The form cannot hold a year outside
// 1980–2107, so earlier and later dates are clamped to its ends.
std::uint32_t toDosDateTime(const QDateTime& when);
// An invalid QDateTime when the packed value names no real day or time.
QDateTime fromDosDateTime(std::uint32_t packed);

} // namespace qz::backup
