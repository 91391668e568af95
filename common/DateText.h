#pragma once

#include <QChar>
#include <QDate>
#include <QString>
#include <QStringView>

#include <optional>

namespace qz {

// The one reading and writing of dates in their three textual forms: typed
// by a person, shown in boxes and grids, and written into statements.

// The full year a one- or two-digit year stands for.
int expandTwoDigitYear(int year, int currentYear);

// A typed date: year, month and day separated by '-', '/' or '.' (the same
// one twice), or eight digits yyyyMMdd. Month and day may have one digit; a
// year of one or two digits goes through expandTwoDigitYear. Blanks around
// are ignored, and so is a time after the date ("2024-03-05 12:30").
std::optional<QDate> readTypedDate(QStringView text, int currentYear);

// As readTypedDate, but only with the given separator and without a time.
std::optional<QDate> readTypedDate(QStringView text, QChar separator, int currentYear);

// "yyyy-MM-dd", as boxes and grids show a date; empty for a null date.
QString shownDate(QDate date);

// "yyyy-MM-dd", as the database stores a date and statements compare it.
QString storedDate(QDate date);

// Reads exactly "yyyy-MM-dd", without allocating.
std::optional<QDate> readStoredDate(QStringView text);
std::optional<QDate> readStoredDate(const char* utf8, int size);

// The desktop dialect's literal "MM/DD/YYYY" (month and day may have one digit).
std::optional<QDate> readDialectDate(QStringView text);
QString dialectDate(QDate date);

} // namespace qz
