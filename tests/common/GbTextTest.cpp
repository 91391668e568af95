/*
 * Tests helpers that measure text in GB bytes, trim trailing blanks, print doubles as plain number
 * text, and turn typed amounts into number literals. Each test runs a table of inputs through one
 * helper and names the failing input in the message.
 */
#include "common/GbText.h"
#include "common/NumberText.h"

#include <gtest/gtest.h>

namespace qz {

// ASCII characters count 1 and every other character counts 2, per character rather than per
// UTF-16 unit. The emoji takes two code units yet counts 2, and é takes one unit yet also counts
// 2.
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

// Only trailing spaces are removed: leading spaces stay, a trailing tab stays, and a text of
// spaces alone becomes empty.
TEST(GbText, TrimsOnlyTrailingBlanks)
{
    EXPECT_EQ(trimTrailingBlanks(QStringLiteral("  X  ")), QStringLiteral("  X"));
    EXPECT_EQ(trimTrailingBlanks(QStringLiteral("   ")), QString());
    EXPECT_EQ(trimTrailingBlanks(QStringLiteral("X\t")), QStringLiteral("X\t"));
}

// The sum 0.1 + 0.2 must print as 0.3, not as its full double expansion. Negative zero prints as
// 0, and 1e15 prints all its digits with no exponent.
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

// What may stand unquoted in a statement: only text that reads as a number.
TEST(NumberText, TypedNumbersReadOnlyWhenWhollyNumeric)
{
    const struct {
        const char* typed;
        const char* literal; // nullptr: not a number
    } cases[] = {
        {"10", "10"},           {" 12.50 ", "12.50"},     {"￥1,234.5", "1234.5"},
        {"-￥8", "-8"},          {"￥-8", "-8"},            {"+3", "3"},
        {".5", "0.5"},          {"5.", "5"},              {"1,234,567", "1234567"},
        {"10'", nullptr},       {"1 OR 1=1", nullptr},    {"12,34", nullptr},
        {",123", nullptr},      {"1,2345", nullptr},      {"1.2.3", nullptr},
        {"", nullptr},          {"￥", nullptr},           {"-", nullptr},
        {".", nullptr},         {"1e5", nullptr},         {"--1", nullptr},
        {"１０", nullptr},
    };
    // The literal drops a ￥ on either side of the minus, drops a plus sign and thousands commas,
    // and pads a bare point with 0. Commas must split groups of exactly three, so 12,34 and ,123
    // fail. Exponents, full-width digits and a quote fail, so nothing but plain digits is ever
    // left unquoted.
    for (const auto& c : cases) {
        const std::optional<QString> literal = typedNumberLiteral(QString::fromUtf8(c.typed));
        if (c.literal)
            EXPECT_EQ(literal, std::optional<QString>(QString::fromUtf8(c.literal))) << c.typed;
        else
            EXPECT_EQ(literal, std::nullopt) << c.typed;
    }
}

} // namespace qz
