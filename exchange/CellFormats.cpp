/*
 * Decides whether a number format shows dates or times, and writes numbers and serial date-times
 * as the text a reader sees. builtInDateStyle maps fixed format ids, customDateStyle scans a
 * format code's letters, and serialDateText turns a serial number into a date, a time or both in
 * the 1900 or 1904 date system. workbookNumberText keeps short whole numbers as written and
 * otherwise parses the decimal text and rewrites the value through plainNumberText.
 */
#include "exchange/CellFormats.h"

#include "common/NumberText.h"

#include <QDate>

#include <array>
#include <charconv>
#include <cmath>

namespace qz {

DateStyle builtInDateStyle(int formatId)
{
    switch (formatId) {
    case 14: case 15: case 16: case 17:
    case 27: case 28: case 29: case 30: case 31: case 36:
    case 50: case 51: case 52: case 53: case 54: case 57: case 58:
        return DateStyle::Date;
    case 18: case 19: case 20: case 21:
    case 32: case 33: case 34: case 35:
    case 45: case 46: case 47:
    case 55: case 56:
        return DateStyle::Time;
    case 22:
        return DateStyle::DateTime;
    default:
        return DateStyle::None;
    }
}

namespace {

bool startsWithNoCase(QStringView text, qsizetype at, QLatin1StringView word)
{
    // mid stops at the text's end, so a word running past it gives a shorter view that cannot
    // compare equal.
    return text.mid(at, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

// [h], [hh], [m], [mm], [s], [ss]: elapsed time.
bool isElapsedTime(QStringView inside)
{
    if (inside.isEmpty())
        return false;
    const QChar first = inside.front().toLower();
    if (first != u'h' && first != u'm' && first != u's')
        return false;
    // Every character must be the same letter in either case, so [h] and [HH] count while [hm]
    // does not.
    for (QChar c : inside)
        if (c.toLower() != first)
            return false;
    return true;
}

} // namespace

DateStyle customDateStyle(QStringView code)
{
    bool date = false;
    bool time = false;
    bool minutesOrMonths = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'"') {
            const qsizetype end = code.indexOf(u'"', i + 1);
            // Quoted text is skipped whole; an unclosed quote ends the scan.
            i = end < 0 ? code.size() : end;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            // Skipping the next character keeps \d or _d from marking a date.
            ++i; // the next character is shown or padded, not a letter
        } else if (c == u'[') {
            const qsizetype end = code.indexOf(u']', i + 1);
            // With no closing bracket, a length of -1 takes the rest of the code, and the scan
            // then ends.
            const QStringView inside = code.mid(i + 1, end < 0 ? -1 : end - i - 1);
            time = time || isElapsedTime(inside);
            i = end < 0 ? code.size() : end;
        } else if (startsWithNoCase(code, i, QLatin1StringView("AM/PM"))) {
            // Adding 4 plus the loop's own step passes all five characters, so the M is not read
            // as months.
            i += 4;
        } else if (startsWithNoCase(code, i, QLatin1StringView("A/P"))) {
            i += 2;
        } else {
            switch (c.toLower().unicode()) {
            case u'y':
            case u'd':
                date = true;
                break;
            case u'h':
            case u's':
                time = true;
                break;
            case u'm':
                minutesOrMonths = true;
                break;
            default:
                break;
            }
        }
    }
    // Months unless the m stands among hours or seconds.
    if (minutesOrMonths && !time)
        date = true;
    // "yyyy-mm-dd hh:mm" sets both flags and gives DateTime; "mm:ss" sets time, so its m is
    // minutes and it gives Time; "mmm" alone gives Date.
    if (date && time)
        return DateStyle::DateTime;
    if (date)
        return DateStyle::Date;
    return time ? DateStyle::Time : DateStyle::None;
}

QString workbookNumberText(QStringView written)
{
    const QStringView text = written.trimmed();
    // Whole numbers of up to 15 digits are already plain and exact.
    qsizetype start = !text.isEmpty() && text.front() == u'-' ? 1 : 0;
    // Admits 1 to 15 digits after an optional minus, with no leading zero unless there is one
    // digit, so "007" and "0.5" go on to be parsed.
    if (text.size() > start && text.size() - start <= 15 && (text.size() - start == 1 || text[start] != u'0')) {
        bool digitsOnly = true;
        for (qsizetype i = start; i < text.size() && digitsOnly; ++i)
            digitsOnly = text[i] >= u'0' && text[i] <= u'9';
        if (digitsOnly)
            return text == u"-0" ? QStringLiteral("0") : text.toString();
    }
    // The buffer takes at most 100 characters, and only ASCII can be copied into it byte for byte.
    if (text.isEmpty() || text.size() > 100)
        return {};
    std::array<char, 101> latin{};
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].unicode() > 127)
            return {};
        latin[std::size_t(i)] = char(text[i].unicode());
    }
    // std::from_chars does not accept a leading plus, so it is passed over.
    const char* first = latin.data() + (latin[0] == '+' ? 1 : 0);
    const char* last = latin.data() + text.size();
    double value = 0;
    const auto read = std::from_chars(first, last, value);
    // The whole text must parse: "12abc" and "1e999" (out of range) both give empty.
    if (read.ec != std::errc() || read.ptr != last || !std::isfinite(value))
        return {};
    return plainNumberText(value);
}

namespace {

constexpr qint64 kSecondsPerDay = 86400;
constexpr double kLastSerial1900 = 2958465; // 9999-12-31

void putDigits(char* out, int value, int width)
{
    // Writes from the right with zero padding; 7 at width 2 gives "07".
    for (int i = width - 1; i >= 0; --i) {
        out[i] = char('0' + value % 10);
        value /= 10;
    }
}

} // namespace

QString serialDateText(double serial, DateStyle style, bool system1904)
{
    // The systems are 1462 days apart, so the 1904 limit is 2957003; comparing with last + 1 lets
    // any time on the last day through.
    const double last = system1904 ? kLastSerial1900 - 1462 : kLastSerial1900;
    if (!std::isfinite(serial) || serial < 0 || serial >= last + 1 || style == DateStyle::None)
        return {};
    // Rounded to whole seconds before splitting: 0.5 gives 43200 seconds, day 0, 12:00:00, and a
    // serial just short of midnight rounds into the next day.
    const qint64 seconds = std::llround(serial * double(kSecondsPerDay));
    const qint64 day = seconds / kSecondsPerDay;
    const int secondOfDay = int(seconds % kSecondsPerDay);

    // At most 19 characters: a 10-character date, a space and an 8-character time.
    char text[20];
    int size = 0;
    if (style != DateStyle::Time) {
        int year = 0, month = 0, dayOfMonth = 0;
        if (!system1904 && day == 60) {
            // The 1900 system counts a 29 February that never was.
            year = 1900, month = 2, dayOfMonth = 29;
        } else {
            QDate date = system1904 ? QDate(1904, 1, 1).addDays(day)
                                    : (day < 60 ? QDate(1899, 12, 31) : QDate(1899, 12, 30)).addDays(day);
            if (!system1904 && day == 0)
                date = QDate(1899, 12, 31); // Excel's 1900-01-00
            year = date.year(), month = date.month(), dayOfMonth = date.day();
        }
        // Rounding just below the upper limit can reach 10000-01-01, which four digits cannot
        // show.
        if (year > 9999)
            return {};
        putDigits(text, year, 4);
        text[4] = '-';
        putDigits(text + 5, month, 2);
        text[7] = '-';
        putDigits(text + 8, dayOfMonth, 2);
        size = 10;
        if (style == DateStyle::DateTime)
            text[size++] = ' ';
    }
    if (style != DateStyle::Date) {
        // Seconds of the day as hh:mm:ss; 45296 gives 12:34:56.
        putDigits(text + size, secondOfDay / 3600, 2);
        text[size + 2] = ':';
        putDigits(text + size + 3, secondOfDay / 60 % 60, 2);
        text[size + 5] = ':';
        putDigits(text + size + 6, secondOfDay % 60, 2);
        size += 8;
    }
    return QString::fromLatin1(text, size);
}

} // namespace qz
