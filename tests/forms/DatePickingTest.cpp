// Where the date picker opens and how its step buttons move, without a screen.

#include "forms/DatePicking.h"

#include <gtest/gtest.h>

namespace qz {
namespace {

// Today is fixed and passed in, so the results never depend on the clock.
const QDate kToday(2026, 3, 7);

// Month steps keep the day unless the target month is shorter; then they take its last day. A year
// step from 29 February gives the 28th.
TEST(DatePicking, StepsKeepTheDayOrTakeTheMonthsLast)
{
    struct Case {
        QDate from;
        DateStep step;
        QDate expected;
    };
    const Case cases[] = {
        {QDate(2024, 1, 31), DateStep::NextMonth, QDate(2024, 2, 29)},
        {QDate(2023, 1, 31), DateStep::NextMonth, QDate(2023, 2, 28)},
        {QDate(2024, 3, 31), DateStep::PreviousMonth, QDate(2024, 2, 29)},
        {QDate(2024, 5, 31), DateStep::NextMonth, QDate(2024, 6, 30)},
        {QDate(2024, 12, 31), DateStep::NextMonth, QDate(2025, 1, 31)},
        {QDate(2024, 1, 15), DateStep::PreviousMonth, QDate(2023, 12, 15)},
        {QDate(2024, 2, 29), DateStep::NextYear, QDate(2025, 2, 28)},
        {QDate(2024, 2, 29), DateStep::PreviousYear, QDate(2023, 2, 28)},
        // 29 February becomes the 28th even when the target year is a leap year.
        {QDate(2024, 2, 29), DateStep::NextYear, QDate(2025, 2, 28)},
        {QDate(2028, 2, 29), DateStep::PreviousYear, QDate(2027, 2, 28)},
        {QDate(2023, 3, 1), DateStep::NextYear, QDate(2024, 3, 1)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(steppedDate(c.from, c.step), c.expected)
            << c.from.toString(Qt::ISODate).toStdString() << " step " << int(c.step);
}

// The first step gives 2025-02-28, and the 28th is kept from then on, so the leap year 2028 still
// ends on the 28th.
TEST(DatePicking, FourYearStepsFromALeapDayStayOnThe28th)
{
    QDate date(2024, 2, 29);
    for (int i = 0; i < 4; ++i)
        date = steppedDate(date, DateStep::NextYear);
    EXPECT_EQ(date, QDate(2028, 2, 28));
}

// Any time after the date is ignored, and the two-digit year 04 reads as 2004. Unreadable text, an
// impossible day or slashes give today. Blank text takes the default, and today is used when the
// default is not a date.
TEST(DatePicking, StartDateFromTheFieldsText)
{
    struct Case {
        const char* current;
        const char* defaultText;
        QDate expected;
    };
    const Case cases[] = {
        {"2004-05-06 12:30", "2020-01-02", QDate(2004, 5, 6)},
        {"2004-05-06 2:30", "2020-01-02", QDate(2004, 5, 6)},
        {"2004-05-06 12:30:15", "2020-01-02", QDate(2004, 5, 6)},
        {"  2004-5-6 ", "2020-01-02", QDate(2004, 5, 6)},
        {"04-05-06", "2020-01-02", QDate(2004, 5, 6)},
        {"abc", "2020-01-02", kToday},
        {"2004-02-30", "2020-01-02", kToday},
        {"2004/05/06", "2020-01-02", kToday},
        {"", "2020-01-02", QDate(2020, 1, 2)},
        {"   ", "2020-01-02", QDate(2020, 1, 2)},
        // Only a time: nothing of a date is left, so the default stands.
        {"12:30", "2020-01-02", QDate(2020, 1, 2)},
        {"", "", kToday},
        {"", "no date", kToday},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pickerStartDate(QString::fromUtf8(c.current), QString::fromUtf8(c.defaultText), kToday), c.expected)
            << '"' << c.current << "\" default \"" << c.defaultText << '"';
}

// Month and day are always two digits, e.g. 5 and 6 become "05" and "06".
TEST(DatePicking, PickedDateIsWrittenWithHyphensAndTwoDigits)
{
    EXPECT_EQ(pickedDateText(QDate(2004, 5, 6)), QStringLiteral("2004-05-06"));
    EXPECT_EQ(pickedDateText(QDate(1999, 12, 31)), QStringLiteral("1999-12-31"));
}

} // namespace
} // namespace qz
