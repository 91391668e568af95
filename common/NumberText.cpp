#include "common/NumberText.h"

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

} // namespace qz
