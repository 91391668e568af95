#include "common/NumberText.h"

#include <QList>

#include <cmath>

namespace qz {

QString plainNumberText(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    // Fifteen significant digits are what a double holds exactly; keeping no
    // more hides binary noise such as 0.30000000000000004.
    const double magnitude = std::fabs(value);
    const int integerDigits = magnitude < 1.0 ? 1 : int(std::floor(std::log10(magnitude))) + 1;
    const int decimals = std::max(0, 15 - integerDigits);
    QString text = QString::number(value, 'f', decimals);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isYuanSign(QChar c)
{
    // The full-width sign people type, and the narrow one some keyboards give.
    return c == QChar(0xFFE5) || c == QChar(0x00A5);
}

// The integer digits without their thousands commas; empty when the commas
// do not stand every three digits from the right.
QString integerDigits(QStringView text)
{
    if (!text.contains(QLatin1Char(','))) {
        for (QChar c : text)
            if (!isAsciiDigit(c))
                return {};
        return text.toString();
    }
    QString digits;
    const QList<QStringView> groups = text.split(QLatin1Char(','));
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const QStringView group = groups.at(i);
        const bool sizeFits = i == 0 ? group.size() >= 1 && group.size() <= 3 : group.size() == 3;
        if (!sizeFits)
            return {};
        for (QChar c : group)
            if (!isAsciiDigit(c))
                return {};
        digits += group;
    }
    return digits;
}

} // namespace

std::optional<QString> typedNumberLiteral(QStringView text)
{
    QStringView rest = text.trimmed();
    QString sign;
    bool yuanSeen = false;
    // The sign and the yuan sign may come in either order, each at most once.
    for (int round = 0; round < 2 && !rest.isEmpty(); ++round) {
        if (!yuanSeen && isYuanSign(rest.front())) {
            yuanSeen = true;
            rest = rest.mid(1);
        } else if (sign.isEmpty() && (rest.front() == QLatin1Char('-') || rest.front() == QLatin1Char('+'))) {
            if (rest.front() == QLatin1Char('-'))
                sign = QStringLiteral("-");
            else
                sign = QStringLiteral("+"); // read, not written
            rest = rest.mid(1);
        }
    }
    if (sign == QLatin1String("+"))
        sign.clear();
    const qsizetype point = rest.indexOf(QLatin1Char('.'));
    const QStringView whole = point < 0 ? rest : rest.left(point);
    const QStringView fraction = point < 0 ? QStringView() : rest.mid(point + 1);
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    for (QChar c : fraction)
        if (!isAsciiDigit(c))
            return std::nullopt;
    QString digits = whole.isEmpty() ? QStringLiteral("0") : integerDigits(whole);
    if (digits.isEmpty())
        return std::nullopt;
    QString literal = sign + digits;
    if (!fraction.isEmpty())
        literal += QLatin1Char('.') + fraction.toString();
    return literal;
}

} // namespace qz
