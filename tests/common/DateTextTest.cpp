// Typed, shown and statement dates.

#include "common/DateText.h"

#include <gtest/gtest.h>

namespace qz {
namespace {

// Without a separator argument, '-', '/' and '.' all split fields, eight digits in a row read as
// yyyyMMdd, and a time after a blank is ignored. With 2026 as the current year, two-digit years
// land in 1956..2055.
TEST(DateText, ReadsTypedDatesInEveryWayTheyAreWritten)
{
    struct Case {
        const char* text;
        QDate expected;
    };
    const Case cases[] = {
        {"24-3-5", QDate(2024, 3, 5)},
        {"2024/3/5", QDate(2024, 3, 5)},
        {"2024-03-05", QDate(2024, 3, 5)},
        {"2024-03-05 12:30", QDate(2024, 3, 5)},
        {"2024.3.5", QDate(2024, 3, 5)},
        {"  2024-3-5\t", QDate(2024, 3, 5)},
        {"20240305", QDate(2024, 3, 5)},
        {"6/3/8", QDate(2006, 3, 8)},
        // Short years fall from 70 years back to 29 ahead of 2026.
        {"56-1-1", QDate(1956, 1, 1)},
        {"55.1.1", QDate(2055, 1, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(readTypedDate(QString::fromLatin1(c.text), 2026), std::optional<QDate>(c.expected));
    }
}

// Here failure comes back as nullopt rather than an exception. Mixed separators, a blank inside
// the date, a leading time, seven digits and the eight-digit 20241305 with month 13 are all
// refused.
TEST(DateText, RefusesTypedTextsThatAreNoDate)
{
    const char* texts[] = {
        "", "   ", "abc", "2024-3/5", "2024-02-30", "2023-2-29", "2024-13-1", "2024-1-32", "2024-0-1",
        "202-3-5", "20245-3-5", "2024-3", "2024-3-5-1", "2024--5", "2024-003-5", "2024-+3-5",
        "2024 -3-5", "12:30 2024-03-05", "2024030", "20241305", "0000-01-01",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(readTypedDate(QString::fromLatin1(text), 2026), std::nullopt);
    }
}

// Once a separator is given, only that character splits fields, and a trailing time is no longer
// accepted. This is unlike the two-argument form above, which read "2024-03-05 12:30".
TEST(DateText, ASeparatorGivenIsTheOnlyOneAccepted)
{
    EXPECT_EQ(readTypedDate(u"2024/3/5", QLatin1Char('/'), 2026), std::optional<QDate>(QDate(2024, 3, 5)));
    EXPECT_EQ(readTypedDate(u"2024-3-5", QLatin1Char('/'), 2026), std::nullopt);
    EXPECT_EQ(readTypedDate(u"2024-03-05 12:30", QLatin1Char('-'), 2026), std::nullopt);
}

// The stored form is exactly yyyy-MM-dd with zero padding and no trimming, so a trailing blank
// fails. The pointer-and-length overload and the QString overload must agree on every case.
TEST(DateText, StoredDatesAreReadOnlyInTheirOneForm)
{
    struct Case {
        QByteArray text;
        std::optional<QDate> expected;
    };
    const Case cases[] = {
        {"2024-03-05", QDate(2024, 3, 5)},
        {"1999-12-31", QDate(1999, 12, 31)},
        {"2024-3-5", std::nullopt},
        {"2024-02-30", std::nullopt},
        {"2024/03/05", std::nullopt},
        {"2024-03-05 ", std::nullopt},
        {"2024-0a-05", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(readStoredDate(c.text.constData(), int(c.text.size())), c.expected);
        EXPECT_EQ(readStoredDate(QString::fromLatin1(c.text)), c.expected);
    }
    // The row stream hands over a pointer and a length, not a terminated text.
    const char row[] = "2024-03-05XYZ";
    // Only the 10 bytes given are read, so the XYZ after them is never seen. A null pointer with
    // length 0 gives nullopt.
    EXPECT_EQ(readStoredDate(row, 10), std::optional<QDate>(QDate(2024, 3, 5)));
    EXPECT_EQ(readStoredDate(nullptr, 0), std::nullopt);
}

// The shown and stored forms are both yyyy-MM-dd, and an invalid QDate shows as an empty string.
// The dialect form puts the month first and separates with slashes. Reading it accepts an unpadded
// month and day but needs a four-digit year and exactly three fields.
TEST(DateText, WritesAndReadsTheStatementLiteral)
{
    const QDate day(2024, 3, 5);
    EXPECT_EQ(shownDate(day), QStringLiteral("2024-03-05"));
    EXPECT_EQ(storedDate(day), QStringLiteral("2024-03-05"));
    EXPECT_EQ(dialectDate(day), QStringLiteral("03/05/2024"));
    EXPECT_EQ(shownDate(QDate()), QString());
    EXPECT_EQ(readDialectDate(u"03/05/2024"), std::optional<QDate>(day));
    EXPECT_EQ(readDialectDate(u"3/5/2024"), std::optional<QDate>(day));
    for (QStringView bad : {u"2024/03/05", u"13/01/2024", u"02/30/2024", u"03/05/24", u"03-05-2024", u"03/05/2024/1"})
        EXPECT_EQ(readDialectDate(bad), std::nullopt) << bad.toString().toStdString();
}

} // namespace
} // namespace qz
