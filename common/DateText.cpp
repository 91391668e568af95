/*
 * Parses and formats dates in their typed, shown, stored and dialect forms. The digit helpers
 * return -1 for any non-digit or a wrong length. validDate turns that -1, or an impossible
 * calendar day, into nullopt, so each reader passes its parts straight through without checking
 * them itself. readTypedDate without a separator cuts off a trailing time, tries eight bare
 * digits, then hands over to the separator form.
 */
#include "common/DateText.h"

namespace qz {

namespace {

// The value of text[from, from + length) when all of it is ASCII digits.
template <typename Char>
int digitsAt(const Char* text, qsizetype from, qsizetype length)
{
    int value = 0;
    for (qsizetype i = from; i < from + length; ++i) {
        const auto c = text[i];
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + int(c - '0');
    }
    return value;
}

// Length is checked before the digits, so "007" as a one- or two-digit part gives -1 rather than
// 7.
int digitsOf(QStringView part, qsizetype minLength, qsizetype maxLength)
{
    if (part.size() < minLength || part.size() > maxLength)
        return -1;
    int value = 0;
    for (QChar c : part) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

std::optional<QDate> validDate(int year, int month, int day)
{
    // A -1 from a digit helper marks a bad part and is refused here, before QDate sees it.
    if (year < 0 || month < 0 || day < 0)
        return std::nullopt;
    const QDate date(year, month, day);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

// Splits "a<sep>b<sep>c" into exactly three parts.
bool splitThree(QStringView text, QChar separator, QStringView parts[3])
{
    const qsizetype first = text.indexOf(separator);
    if (first < 0)
        return false;
    const qsizetype second = text.indexOf(separator, first + 1);
    // A third separator means four or more parts and is refused, as in "1-2-3-4".
    if (second < 0 || text.indexOf(separator, second + 1) >= 0)
        return false;
    parts[0] = text.first(first);
    parts[1] = text.sliced(first + 1, second - first - 1);
    parts[2] = text.sliced(second + 1);
    return true;
}

template <typename Char>
std::optional<QDate> readIso(const Char* text, qsizetype size)
{
    // The size test comes first, so the reads at positions 4 and 7 and digitsAt's reads stay
    // within the ten characters.
    if (size != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    return validDate(digitsAt(text, 0, 4), digitsAt(text, 5, 2), digitsAt(text, 8, 2));
}

} // namespace

int expandTwoDigitYear(int year, int currentYear)
{
    // Dates typed with a short year are mostly recent: birth dates and
    // old orders lie up to 70 years back, due dates up to 29 ahead.
    const int first = currentYear - 70;
    // With currentYear 2024, first is 1954 and full starts at 1900 + year: 24 becomes 1924, below
    // 1954, so 2024; 60 stays 1960; 53 becomes 2053.
    int full = first - first % 100 + year;
    if (full < first)
        full += 100;
    return full;
}

std::optional<QDate> readTypedDate(QStringView text, QChar separator, int currentYear)
{
    QStringView parts[3];
    if (!splitThree(text.trimmed(), separator, parts))
        return std::nullopt;
    // Three-digit years are refused: they are typing slips, not dates.
    if (parts[0].size() == 3)
        return std::nullopt;
    int year = digitsOf(parts[0], 1, 4);
    // Only a one- or two-digit year is expanded; four digits are taken as written, and a failed
    // year stays -1 for validDate to refuse.
    if (year >= 0 && parts[0].size() <= 2)
        year = expandTwoDigitYear(year, currentYear);
    return validDate(year, digitsOf(parts[1], 1, 2), digitsOf(parts[2], 1, 2));
}

std::optional<QDate> readTypedDate(QStringView text, int currentYear)
{
    QStringView date = text.trimmed();
    // Everything from the first blank on, such as a time, is dropped.
    for (qsizetype i = 0; i < date.size(); ++i) {
        if (date.at(i).isSpace()) {
            date = date.first(i);
            break;
        }
    }
    // Eight digits without a separator are yyyyMMdd: "20240305" gives 2024-03-05.
    if (date.size() == 8 && digitsOf(date, 8, 8) >= 0)
        return validDate(digitsOf(date.first(4), 4, 4), digitsOf(date.sliced(4, 2), 2, 2),
                         digitsOf(date.sliced(6, 2), 2, 2));
    // The first separator found decides, with no fallback: "2024-03/05" tries '-', finds only one,
    // and fails.
    for (QChar separator : {QLatin1Char('-'), QLatin1Char('/'), QLatin1Char('.')})
        if (date.contains(separator))
            return readTypedDate(date, separator, currentYear);
    return std::nullopt;
}

QString shownDate(QDate date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString storedDate(QDate date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

std::optional<QDate> readStoredDate(QStringView text)
{
    return readIso(text.utf16(), text.size());
}

std::optional<QDate> readStoredDate(const char* utf8, int size)
{
    // A null pointer gives no date instead of being read.
    if (!utf8)
        return std::nullopt;
    return readIso(utf8, size);
}

std::optional<QDate> readDialectDate(QStringView text)
{
    QStringView parts[3];
    if (!splitThree(text, QLatin1Char('/'), parts))
        return std::nullopt;
    // Parts are month, day, year; the year must have exactly four digits.
    return validDate(digitsOf(parts[2], 4, 4), digitsOf(parts[0], 1, 2), digitsOf(parts[1], 1, 2));
}

QString dialectDate(QDate date)
{
    return date.toString(QStringLiteral("MM/dd/yyyy"));
}

} // namespace qz
