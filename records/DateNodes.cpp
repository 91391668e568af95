/*
 * Builds the record listing for one date node of the tree from today's date. Each node chooses a
 * whole year, a month, a Monday-to-Sunday week or a single day. rangeStatement or dayStatement
 * then writes the date test on the given column after the optional condition.
 */
#include "records/DateNodes.h"

#include "data/SqlQuoting.h"

#include <utility>

namespace qz {

namespace {

const QString kSelect = QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE ");

using DateRange = std::pair<QDate, QDate>;

DateRange yearOf(int year)
{
    // From 1 January to 31 December of the given year.
    const QDate first(year, 1, 1);
    return {first, first.addYears(1).addDays(-1)};
}

DateRange monthOf(const QDate& day)
{
    // From the first to the last day of the month; for February 2024 that is 2/1 to 2/29.
    const QDate first(day.year(), day.month(), 1);
    return {first, first.addMonths(1).addDays(-1)};
}

DateRange weekOf(const QDate& day)
{
    // On a Wednesday, dayOfWeek is 3, so the Monday is 2 days back; on a Sunday, 6 days back.
    const QDate monday = day.addDays(1 - day.dayOfWeek()); // Qt counts Monday as 1, Sunday as 7
    return {monday, monday.addDays(6)};
}

// Early in a month the previous month is reached from ten days on, so that
// 1 to 9 March still land in February and never in January.
QDate dayInPreviousMonth(const QDate& today)
{
    // On 1 March the day moves to 11 March, and 31 days back is 8 February. On 31 March it gives
    // 28 February in 2023. Without the shift, 1 March would give 29 January.
    const QDate from = today.day() >= 10 ? today : today.addDays(10);
    return from.addDays(-31);
}

QString rangeStatement(const QString& field, const QString& condition, const DateRange& range)
{
    // Both ends are inclusive, so the last day of the range is listed.
    const QString test = field + QStringLiteral(" >= '") + sqlDate(range.first) + QStringLiteral("' AND ") + field
                         + QStringLiteral(" <= '") + sqlDate(range.second) + QStringLiteral("'");
    if (condition.isEmpty())
        return kSelect + QStringLiteral("WHERE ") + test;
    // The date test is wrapped in parentheses; the condition is expected to carry its own.
    return kSelect + QStringLiteral("WHERE ") + condition + QStringLiteral(" AND (") + test + QStringLiteral(")");
}

QString dayStatement(const QString& field, const QString& condition, const QDate& day)
{
    const QString test = field + QStringLiteral(" = '") + sqlDate(day) + QStringLiteral("'");
    if (condition.isEmpty())
        return kSelect + QStringLiteral("WHERE ") + test;
    return kSelect + QStringLiteral("WHERE ") + condition + QStringLiteral(" AND (") + test + QStringLiteral(")");
}

} // namespace

QString DateNodeStatement(int node, const QString& field, const QString& condition, const QDate& today)
{
    switch (node) {
    case 0:
        return condition.isEmpty() ? kSelect : kSelect + QStringLiteral("WHERE ") + condition;
    case 1:
        return rangeStatement(field, condition, yearOf(today.year() - 1));
    case 2:
        return rangeStatement(field, condition, yearOf(today.year()));
    case 3:
        return rangeStatement(field, condition, monthOf(dayInPreviousMonth(today)));
    case 4:
        return rangeStatement(field, condition, monthOf(today));
    case 5:
        // Seven days back always lands in the previous week, so this gives the Monday to Sunday
        // before this week's Monday.
        return rangeStatement(field, condition, weekOf(today.addDays(-7)));
    case 6:
        return rangeStatement(field, condition, weekOf(today));
    case 7:
        return dayStatement(field, condition, today.addDays(-1));
    case 8:
        return dayStatement(field, condition, today);
    default:
        return {};
    }
}

} // namespace qz
