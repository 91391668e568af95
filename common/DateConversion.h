#pragma once

#include "common/DateText.h"

#include <QChar>
#include <QDate>
#include <QString>

namespace qz {

// Reads a typed date "yyyy-mm-dd" with the given separator; month and day
// may have one digit, blanks around the text are ignored. A year of one or
// two digits falls in the hundred years that begin 70 years before
// currentYear. Raises ConvertError "'<text>' is not a valid date" otherwise.
QDate textToDate(const QString& text, QChar separator, int currentYear);

} // namespace qz
