/*
 * Tests the amount helpers: reading number text, rounding under named carry rules, and writing
 * amounts in capital numerals. Warnings from AmountInWords are checked by installing a fresh
 * recording port for each case and reading back its text and caption.
 */
#include "common/QZNumberUnit.h"

#include "common/MessagePort.h"
#include "common/RecordingMessagePort.h"

#include <gtest/gtest.h>

namespace qz {

// Commas are dropped anywhere, text up to the first ￥ is discarded and blanks are trimmed.
// Trailing junk, inf, nan and an overflowing 1e400 all read as 0 instead of failing.
TEST(QZNumberUnit, TextToNumberReadsAmountsAndTreatsJunkAsZero)
{
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"1,234.50", 1234.5},
        {"￥12.5", 12.5},
        {" 7 ", 7},
        {"1,2,3", 123},
        {"合计：￥ 1,000 ", 1000},   // only what follows the first ￥ counts
        {"-3.25", -3.25},
        {"abc", 0},
        {"￥", 0},
        {"", 0},
        {"12abc", 0},
        {"inf", 0},
        {"nan", 0},
        {"1e400", 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(TextToNumber(QString::fromUtf8(c.text)), c.value) << c.text;
}

// Decimals outside the accepted range fall back to none, so 12 and -1 give whole numbers. An empty
// or unknown rule name rounds ties away from zero as typed, so 1.005 gives 1.01. A named rule
// first rounds to one extra decimal and then looks at that digit: 2.355 becomes 2.36, and under
// the six-carry rule 6 carries to give 2.4.
TEST(QZNumberUnit, RoundTextAppliesRulesAndDecimals)
{
    const struct {
        int decimals;
        const char* rule;
        double value;
        const char* text;
    } cases[] = {
        {1, "五舍六入", 2.35, "2.3"},
        {1, "五舍六入", 2.36, "2.4"},
        {1, "三舍四入", 2.34, "2.4"},
        {1, "三舍四入", 2.33, "2.3"},
        {1, "", 2.35, "2.4"},
        {2, "一舍二入", 1.232, "1.24"},
        {2, "一舍二入", 1.231, "1.23"},
        {0, "三舍四入", 7.4, "8"},
        {0, "", 2.5, "3"},
        {12, "五舍六入", 1.26, "1"},       // out of range: no decimals
        {-1, "", 2.5, "3"},
        {3, "", 2.5, "2.500"},
        {2, "四舍五入", 0.0, "0.00"},      // unknown name: ordinary rounding
        // Ties as typed, not as the double below them.
        {1, "", 0.15, "0.2"},
        {2, "", 1.005, "1.01"},
        // A rule's carry runs through the kept digits.
        {1, "五舍六入", 9.96, "10.0"},
        {1, "五舍六入", 9.95, "9.9"},
        {2, "一舍二入", 0.992, "1.00"},
        // The rule looks at one decimal after the kept ones, after rounding to it.
        {1, "五舍六入", 2.355, "2.4"},
        {1, "五舍六入", 0.05, "0.0"},
        {1, "五舍六入", 0.0, "0.0"},
        {2, "", 1e20, "100000000000000000000.00"},
        {9, "", 1.0 / 3.0, "0.333333333"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoundText(c.decimals, QString::fromUtf8(c.rule), c.value), QString::fromUtf8(c.text))
            << c.decimals << ' ' << c.rule << ' ' << c.value;
}

// Each rule carries from its own digit: 6, 4, 3, 2, or 5 for ordinary rounding.
TEST(QZNumberUnit, RoundTextCarriesFromTheRulesDigit)
{
    const struct {
        const char* rule;
        int firstCarry;
    } rules[] = {
        {"五舍六入", 6}, {"三舍四入", 4}, {"二舍三入", 3}, {"一舍二入", 2}, {"", 5},
    };
    // For each rule the loop tries 2.30 through 2.39. A next digit at or above firstCarry must
    // give 2.4. The negated value must give the same text with a minus, so each rule works on the
    // magnitude.
    for (const auto& r : rules) {
        for (int next = 0; next <= 9; ++next) {
            const double value = (230 + next) / 100.0;
            const QString rounded = RoundText(1, QString::fromUtf8(r.rule), value);
            EXPECT_EQ(rounded, next >= r.firstCarry ? QStringLiteral("2.4") : QStringLiteral("2.3"))
                << r.rule << ' ' << value;
            EXPECT_EQ(RoundText(1, QString::fromUtf8(r.rule), -value), QLatin1Char('-') + rounded)
                << r.rule << ' ' << -value;
        }
    }
}

// A value that rounds to zero loses its sign: -0.04 at one decimal and -0.5 under the six-carry
// rule both print without a minus.
TEST(QZNumberUnit, RoundTextWritesNoNegativeZero)
{
    EXPECT_EQ(RoundText(1, QString(), -0.04), QStringLiteral("0.0"));
    EXPECT_EQ(RoundText(0, QStringLiteral("五舍六入"), -0.5), QStringLiteral("0"));
    EXPECT_EQ(RoundText(2, QString(), -0.0), QStringLiteral("0.00"));
}

// The amount is read like TextToNumber input and rounded to fen, ties away from zero. A run of
// zeros before a later nonzero digit becomes a single 零, and a ten-thousand group of all zeros is
// skipped. 整 closes the words whenever the fen digit is zero. Any amount that rounds to zero, junk
// text included, gives an empty string.
TEST(QZNumberUnit, AmountInWordsWritesCapitalNumerals)
{
    const struct {
        const char* amount;
        const char* words;
    } cases[] = {
        {"1234.56", "壹仟贰佰叁拾肆元伍角陆分"},
        {"100", "壹佰元整"},
        {"0.5", "伍角整"},
        {"10.05", "壹拾元零伍分"},
        {"2008", "贰仟零捌元整"},
        {"12", "壹拾贰元整"},
        {"10234", "壹万零贰佰叁拾肆元整"},
        {"60000", "陆万元整"},
        {"-5.05", "负伍元零伍分"},
        {"1000000.1", "壹佰万元壹角整"},
        {"1010", "壹仟零壹拾元整"},
        {"20.30", "贰拾元叁角整"},
        {"0.05", "零伍分"},
        {"-0.5", "负伍角整"},
        // Zeros at the head of an inner group and whole groups of zeros.
        {"10230", "壹万零贰佰叁拾元整"},
        {"10203", "壹万零贰佰零叁元整"},
        {"100000000", "壹亿元整"},
        {"100000001", "壹亿零壹元整"},
        {"100010000", "壹亿零壹万元整"},
        {"10000001", "壹仟万零壹元整"},
        {"999999999999.99", "玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"},
        // Read like any other number text, rounded to fen half away from zero.
        {"￥1,234.56", "壹仟贰佰叁拾肆元伍角陆分"},
        {"1.005", "壹元零壹分"},
        {"2.999", "叁元整"},
        // Zero amounts, however written, have no words.
        {"0", ""},
        {"", ""},
        {"-0", ""},
        {"0.004", ""},
        {"abc", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AmountInWords(QString::fromUtf8(c.amount)), QString::fromUtf8(c.words)) << c.amount;
}

TEST(QZNumberUnit, AmountInWordsWarnsAboutTrillionsAndKeepsOnlyTheEnding)
{
    const struct {
        const char* amount;
        const char* words;
    } cases[] = {
        {"1000000000000", "整"},
        {"-1000000000000", "负整"},
        {"999999999999.995", "整"},
        {"1000000000000.5", "伍角整"},
    };
    for (const auto& c : cases) {
        // A fresh port for each case means each one expects exactly one warning of its own.
        RecordingMessagePort port;
        ScopedMessagePort scope(port);
        EXPECT_EQ(AmountInWords(QString::fromLatin1(c.amount)), QString::fromUtf8(c.words)) << c.amount;
        EXPECT_EQ(port.texts(), QStringList{QStringLiteral("所处理数据超出范围!")}) << c.amount;
        EXPECT_EQ(port.messages().value(0).caption, QStringLiteral("提示信息"));
    }
}

} // namespace qz
