#include "common/GbText.h"
#include "common/NumberText.h"

#include <gtest/gtest.h>

namespace qz {

TEST(GbText, CountsAsciiOneAndEveryOtherCharacterTwo)
{
    const struct {
        const char* text;
        int bytes;
    } cases[] = {
        {"", 0},
        {"G001", 4},
        {"快递", 4},
        {"仿宋_GB2312", 11},
        {"é", 2},      // Latin letter outside ASCII
        {"😀", 2},     // outside the basic plane: one character, two code units
        {"a快 ", 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gbByteLength(QString::fromUtf8(c.text)), c.bytes) << c.text;
}

TEST(GbText, TrimsOnlyTrailingBlanks)
{
    EXPECT_EQ(trimTrailingBlanks(QStringLiteral("  X  ")), QStringLiteral("  X"));
    EXPECT_EQ(trimTrailingBlanks(QStringLiteral("   ")), QString());
    EXPECT_EQ(trimTrailingBlanks(QStringLiteral("X\t")), QStringLiteral("X\t"));
}

TEST(NumberText, ShowsNumbersWithoutTrailingZerosOrExponent)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {3.0, "3"},   {12.5, "12.5"},        {0.1 + 0.2, "0.3"}, {-0.0, "0"},
        {1e15, "1000000000000000"}, {-7.25, "-7.25"}, {0.000125, "0.000125"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plainNumberText(c.value), QString::fromLatin1(c.text)) << c.value;
}

} // namespace qz
