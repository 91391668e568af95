#include "common/DateConversion.h"

#include "common/AppErrors.h"

#include <QStringList>

#include <optional>

namespace qz {

namespace {

std::optional<int> digits(const QString& part, qsizetype minLength, qsizetype maxLength)
{
    if (part.size() < minLength || part.size() > maxLength)
        return std::nullopt;
    for (QChar c : part) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    return part.toInt();
}

} // namespace

int expandTwoDigitYear(int year, int currentYear)
{
    // Dates typed with a short year are mostly recent: birth dates and
    // old orders lie up to 70 years back, due dates up to 29 ahead.
    const int first = currentYear - 70;
    int full = first - first % 100 + year;
    if (full < first)
        full += 100;
    return full;
}

QDate textToDate(const QString& text, QChar separator, int currentYear)
{
    const QStringList parts = text.trimmed().split(separator);
    if (parts.size() == 3) {
        std::optional<int> year = digits(parts[0], 1, 4);
        const std::optional<int> month = digits(parts[1], 1, 2);
        const std::optional<int> day = digits(parts[2], 1, 2);
        if (year && parts[0].size() != 3 && month && day) {
            if (parts[0].size() <= 2)
                year = expandTwoDigitYear(*year, currentYear);
            const QDate date(*year, *month, *day);
            if (date.isValid())
                return date;
        }
    }
    throw ConvertError(QStringLiteral("'%1' is not a valid date").arg(text));
}

} // namespace qz
