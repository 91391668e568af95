#pragma once

#include <QString>

namespace qz {

// A number as the grids and lists show it: no exponent, no trailing zeros
// ("3", "12.5", "0.3").
QString plainNumberText(double value);

} // namespace qz
