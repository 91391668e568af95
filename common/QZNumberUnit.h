#pragma once

#include <QString>

namespace qz {

// Reads a number from a text typed by a person or stored in the database:
// anything before the first "￥" is ignored, "," separators are dropped and
// "." is the decimal point. Empty or unreadable text reads as 0; never throws.
double TextToNumber(const QString& text);

// The value as text with exactly `decimals` decimals (0 when `decimals` is
// not 1 to 9). The rule names "五舍六入", "三舍四入", "二舍三入" and
// "一舍二入" carry the magnitude up from a next digit of 6, 4, 3 or 2; any
// other rule rounds half away from zero.
QString RoundText(int decimals, const QString& rule, double value);

// The amount written in Chinese capital numerals for financial documents
// ("1234.56" gives 壹仟贰佰叁拾肆元伍角陆分), rounded to fen; empty text for
// a zero amount. From 10^12 yuan on it warns that the amount is out of range
// and writes the amount without its whole yuan.
QString AmountInWords(const QString& amount);

} // namespace qz
