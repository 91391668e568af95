#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace qz {

// A number as the grids and lists show it: no exponent, no trailing zeros
// ("3", "12.5", "0.3").
QString plainNumberText(double value);

// A number a person typed where a statement will hold it unquoted, written
// as the statement takes it: an optional sign, an optional "￥" before the
// digits, thousands commas and "." as the point are read; blanks around are
// ignored. Anything else (a quote, a letter, a misplaced comma) is no number:
// such text must never reach a statement outside quotes.
std::optional<QString> typedNumberLiteral(QStringView text);

} // namespace qz
