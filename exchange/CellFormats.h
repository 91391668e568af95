#pragma once

#include <QString>
#include <QStringView>

namespace qz {

// How a cell's number format shows a serial date-time number.
enum class DateStyle : unsigned char { None, Date, Time, DateTime };

// The built-in number formats that show dates or times (ids 14-22, 27-36,
// 45-47, 50-58; the CJK ids as the Chinese locale defines them).
DateStyle builtInDateStyle(int formatId);

// A custom format shows a date when it holds y, m or d, and a time when it
// holds h or s, outside quoted text, escapes and brackets ([h], [mm] and
// [ss] are elapsed times); an m beside h or s is minutes. "AM/PM" and "A/P"
// are markers, not letters.
DateStyle customDateStyle(QStringView formatCode);

// A number a workbook writes as decimal text ("1.38001380000E10",
// "0.10000000000000001") as the grids show numbers: plain digits, never an
// exponent, the fifteen significant digits a person sees ("13800138000",
// "0.1"). Empty when the text is no finite number.
QString workbookNumberText(QStringView written);

// A serial date-time number as "yyyy-mm-dd", "hh:mm:ss" or
// "yyyy-mm-dd hh:mm:ss"; serial 1 is 1900-01-01 (with the 1900 system's
// phantom 29 February) or 1904-01-02. Empty when the number is no date
// (negative or past 9999-12-31), so the caller shows it as a number.
QString serialDateText(double serial, DateStyle style, bool system1904);

} // namespace qz
