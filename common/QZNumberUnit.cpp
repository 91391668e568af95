#include "common/QZNumberUnit.h"

#include "common/MessageRoutines.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

namespace qz {

namespace {

// A non-negative decimal number: `digits` hold its value times 10^scale.
// Rounding works on decimal digits so that a tie such as 0.15 or the 2.35
// left after a rule's shift is seen as the tie it is, not as binary noise.
struct Decimal {
    std::string digits;
    int scale = 0;
};

// The shortest decimal that reads back as `magnitude`: the number as it was
// typed or stored, not the binary neighbour a double holds.
Decimal decimalOf(double magnitude)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                      std::chars_format::scientific);
    const std::string_view text(buffer, result.ptr - buffer);
    const auto exponentAt = text.find('e');
    std::string mantissa;
    for (const char c : text.substr(0, exponentAt)) {
        if (c != '.')
            mantissa += c;
    }
    const int exponent = std::stoi(std::string(text.substr(exponentAt + 1)));
    const int shift = exponent - (int(mantissa.size()) - 1);
    if (shift >= 0)
        return {mantissa + std::string(shift, '0'), 0};
    return {mantissa, -shift};
}

void addUnits(Decimal& number, int units)
{
    int carry = units;
    for (auto it = number.digits.rbegin(); carry > 0 && it != number.digits.rend(); ++it) {
        const int sum = (*it - '0') + carry;
        *it = char('0' + sum % 10);
        carry = sum / 10;
    }
    if (carry > 0)
        number.digits.insert(0, 1, char('0' + carry));
}

// Stops at zero: a magnitude never turns negative.
void removeUnit(Decimal& number)
{
    if (number.digits.find_first_not_of('0') == std::string::npos)
        return;
    auto it = number.digits.rbegin();
    while (*it == '0')
        *it++ = '9';
    --*it;
}

// Half away from zero, as bookkeeping rounds.
Decimal roundedTo(Decimal number, int places)
{
    if (number.scale <= places) {
        number.digits.append(places - number.scale, '0');
        number.scale = places;
        return number;
    }
    const std::size_t dropped = number.scale - places;
    const std::size_t length = number.digits.size();
    bool up = false;
    if (dropped < length) {
        up = number.digits[length - dropped] >= '5';
        number.digits.resize(length - dropped);
    } else {
        up = dropped == length && number.digits.front() >= '5';
        number.digits = "0";
    }
    number.scale = places;
    if (up)
        addUnits(number, 1);
    return number;
}

QString fixedText(const Decimal& number, bool negative)
{
    std::string digits = number.digits;
    if (int(digits.size()) <= number.scale)
        digits.insert(0, number.scale + 1 - digits.size(), '0');
    const std::size_t pointAt = digits.size() - number.scale;
    const std::size_t firstSignificant = std::min(digits.find_first_not_of('0'), pointAt - 1);
    std::string text = digits.substr(firstSignificant, pointAt - firstSignificant);
    if (number.scale > 0)
        text += '.' + digits.substr(pointAt);
    // No "-0.00": a value rounded to nothing has no sign.
    if (negative && digits.find_first_not_of('0') != std::string::npos)
        text.insert(0, 1, '-');
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

// How many units of the next decimal a rule adds before ordinary rounding:
// -1 lets only a 6 carry, +1 a 4, +2 a 3, +3 a 2.
std::optional<int> ruleShift(const QString& rule)
{
    if (rule == QStringLiteral("五舍六入"))
        return -1;
    if (rule == QStringLiteral("三舍四入"))
        return 1;
    if (rule == QStringLiteral("二舍三入"))
        return 2;
    if (rule == QStringLiteral("一舍二入"))
        return 3;
    return std::nullopt;
}

QString digitWord(QChar digit)
{
    static const QString kDigitWords = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    return QString(kDigitWords.at(digit.digitValue()));
}

// Words of a group of up to four digits. Zeros before a nonzero digit read as
// one 零, the leading zeros of an inner group too (10230 is 壹万零贰佰叁拾);
// trailing zeros are silent, and a group of zeros has no words at all.
QString groupWords(QStringView digits)
{
    static const QString kPlaceWords[] = {QString(), QStringLiteral("拾"),
                                          QStringLiteral("佰"), QStringLiteral("仟")};
    QString words;
    bool zeroPending = false;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (digits[i] == QLatin1Char('0')) {
            zeroPending = true;
            continue;
        }
        if (zeroPending)
            words += QStringLiteral("零");
        zeroPending = false;
        words += digitWord(digits[i]) + kPlaceWords[digits.size() - 1 - i];
    }
    return words;
}

// Words of the whole yuan, in groups of four digits from the right. A group of
// zeros writes neither words nor its 万, so 100000001 is 壹亿零壹.
QString integerWords(const QString& digits)
{
    static const QString kGroupUnits[] = {QString(), QStringLiteral("万"), QStringLiteral("亿")};
    if (digits.size() > 12) {
        // Out of range: the person is told, and the amount is written without its yuan.
        ShowWarningMessage(QStringLiteral("所处理数据超出范围!"));
        return {};
    }
    QString words;
    qsizetype start = 0;
    qsizetype length = (digits.size() - 1) % 4 + 1;
    for (int group = int((digits.size() - 1) / 4); group >= 0; --group) {
        const QString part = groupWords(QStringView(digits).mid(start, length));
        if (!part.isEmpty())
            words += part + kGroupUnits[group];
        start += length;
        length = 4;
    }
    return words;
}

QString fractionWords(QChar jiao, QChar fen)
{
    QString words;
    if (jiao != QLatin1Char('0'))
        words += digitWord(jiao) + QStringLiteral("角");
    else if (fen != QLatin1Char('0'))
        words += QStringLiteral("零");
    if (fen != QLatin1Char('0'))
        words += digitWord(fen) + QStringLiteral("分");
    return words;
}

} // namespace

double TextToNumber(const QString& text)
{
    QString number = text;
    const qsizetype signAt = number.indexOf(QStringLiteral("￥"));
    if (signAt >= 0)
        number = number.mid(signAt + 1);
    number = number.remove(QLatin1Char(',')).trimmed();
    if (number.isEmpty())
        return 0.0;
    bool ok = false;
    const double value = number.toDouble(&ok);
    // "inf" and "nan" are words, not amounts.
    return ok && std::isfinite(value) ? value : 0.0;
}

QString RoundText(int decimals, const QString& rule, double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    const int places = decimals >= 1 && decimals <= 9 ? decimals : 0;
    Decimal magnitude = decimalOf(std::fabs(value));
    // Fix the next decimal first, then move it so that half-up rounding
    // carries from the rule's digit. Working on the magnitude lets a refund
    // round like the payment it undoes.
    if (const auto shift = ruleShift(rule)) {
        magnitude = roundedTo(magnitude, places + 1);
        if (*shift < 0)
            removeUnit(magnitude);
        else
            addUnits(magnitude, *shift);
    }
    return fixedText(roundedTo(magnitude, places), std::signbit(value));
}

QString AmountInWords(const QString& amount)
{
    QString text = amount.isEmpty() ? QStringLiteral("0") : amount;
    const bool minusWritten = text.startsWith(QLatin1Char('-'));
    if (minusWritten)
        text.remove(0, 1);
    const double value = minusWritten ? -TextToNumber(text) : TextToNumber(text);

    const QString fixed = fixedText(roundedTo(decimalOf(std::fabs(value)), 2), false);
    const qsizetype pointAt = fixed.indexOf(QLatin1Char('.'));
    const QString yuan = fixed.left(pointAt);
    const QChar jiao = fixed.at(pointAt + 1);
    const QChar fen = fixed.at(pointAt + 2);
    if (yuan == QLatin1String("0") && jiao == QLatin1Char('0') && fen == QLatin1Char('0'))
        return QString();

    QString words = integerWords(yuan);
    // Below one yuan the amount starts with its jiao or fen, not with 元.
    if (!words.isEmpty())
        words += QStringLiteral("元");
    words += fractionWords(jiao, fen);
    if (fen == QLatin1Char('0'))
        words += QStringLiteral("整");
    return (value < 0 ? QStringLiteral("负") : QString()) + words;
}

} // namespace qz
