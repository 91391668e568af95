/*
 * Packs a local date and time into the 32-bit FAT form, with the date in the high half and the
 * time in the low half, and unpacks it again.
 */
#include "maintenance/DosDateTime.h"

namespace qz::backup {

std::uint32_t toDosDateTime(const QDateTime& when)
{
    const QDateTime local = when.toLocalTime();
    QDate date = local.date();
    QTime time = local.time();
    if (date.year() < 1980) {
        date = QDate(1980, 1, 1);
        time = QTime(0, 0);
    } else if (date.year() > 2107) {
        date = QDate(2107, 12, 31);
        time = QTime(23, 59, 58);
    }
    // The year counts from 1980 in 7 bits, the month takes 4 bits and the day 5. For example,
    // 1980-01-01 packs to (0<<9)|(1<<5)|1 = 33.
    const std::uint32_t dosDate = std::uint32_t(date.year() - 1980) << 9 | std::uint32_t(date.month()) << 5
                                  | std::uint32_t(date.day());
    const std::uint32_t dosTime = std::uint32_t(time.hour()) << 11 | std::uint32_t(time.minute()) << 5
                                  | std::uint32_t(time.second() / 2);
    return dosDate << 16 | dosTime;
}

QDateTime fromDosDateTime(std::uint32_t packed)
{
    const std::uint32_t dosDate = packed >> 16;
    const std::uint32_t dosTime = packed & 0xffff;
    // A month or day of 0, or a month above 12, gives an invalid date, and the function then
    // answers an empty QDateTime.
    const QDate date(int(dosDate >> 9) + 1980, int((dosDate >> 5) & 0x0f), int(dosDate & 0x1f));
    const QTime time(int(dosTime >> 11), int((dosTime >> 5) & 0x3f), int(dosTime & 0x1f) * 2);
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, Qt::LocalTime);
}

} // namespace qz::backup
