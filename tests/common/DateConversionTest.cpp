// Reading typed dates.

#include "support/QtPrinting.h"
#include "common/DateConversion.h"
#include "common/AppErrors.h"

#include <gtest/gtest.h>

namespace qz {
namespace {

// Each case passes 2026 as the current year, so two-digit years fall between 1956 and 2055. Blanks
// around the text are trimmed, and one-digit months and days are read like padded ones.
TEST(DateConversion, ReadsTypedDates)
{
    struct Case {
        const char* text;
        char separator;
        QDate expected;
    };
    const Case cases[] = {
        {"2026-05-07", '-', QDate(2026, 5, 7)},
        {"2026-5-7", '-', QDate(2026, 5, 7)},
        {" 2024-2-29 ", '-', QDate(2024, 2, 29)},
        {"2026/12/31", '/', QDate(2026, 12, 31)},
        // Short years: 1956 up to 2055 when typed in 2026.
        {"56-01-01", '-', QDate(1956, 1, 1)},
        {"55-01-01", '-', QDate(2055, 1, 1)},
        {"00-2-29", '-', QDate(2000, 2, 29)},
        {"99-12-31", '-', QDate(1999, 12, 31)},
        {"6-3-8", '-', QDate(2006, 3, 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // textToDate returns the date directly and throws on failure, so each case only compares
        // the result. SCOPED_TRACE names the text that failed.
        EXPECT_EQ(textToDate(QString::fromLatin1(c.text), QLatin1Char(c.separator), 2026), c.expected);
    }
}

// The window covers 100 years, from 70 back to 29 ahead of the current year. Typed in 2099, 28
// becomes 2128, the top of 2029..2128, while 29 drops to 2029 at the bottom.
TEST(DateConversion, TwoDigitYearWindowMovesWithTheCurrentYear)
{
    // Typed in 2000 a short year means 1930 up to 2029; typed in 2001, 1931 up to 2030.
    EXPECT_EQ(expandTwoDigitYear(30, 2000), 1930);
    EXPECT_EQ(expandTwoDigitYear(29, 2000), 2029);
    EXPECT_EQ(expandTwoDigitYear(30, 2001), 2030);
    EXPECT_EQ(expandTwoDigitYear(31, 2001), 1931);
    EXPECT_EQ(expandTwoDigitYear(28, 2099), 2128);
    EXPECT_EQ(expandTwoDigitYear(29, 2099), 2029);
}

// Every text here must throw ConvertError with a message that quotes the text as it was given,
// blanks included. If a date comes back instead, the test fails and shows that date.
TEST(DateConversion, RejectsWhatIsNotADate)
{
    // Only '-' is passed as the separator, so a slash date fails even when its fields look
    // plausible. Three- and five-digit years, a padded three-digit month, a sign, an empty field
    // and year 0 are all refused.
    const char* texts[] = {
        "2026/13/45", // the other separator
        "2026-13-01", "2026-02-30", "2025-02-29", "2026-0-1", "2026-1-32",
        "", "  ", "abc", "2026-1", "2026-1-1-1", "2026--1", "2026-001-01", "2026-1-+1",
        "202-01-01", "20261-01-01", "0000-01-01",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        try {
            const QDate date = textToDate(QString::fromLatin1(text), QLatin1Char('-'), 2026);
            ADD_FAILURE() << "read as " << date.toString(Qt::ISODate).toStdString();
        } catch (const ConvertError& e) {
            EXPECT_EQ(e.text(), QStringLiteral("'%1' is not a valid date").arg(QString::fromLatin1(text)));
        }
    }
}

} // namespace
} // namespace qz
