/*
 * Wraps readTypedDate with a fixed separator, turning an absent date into a ConvertError carrying
 * that message.
 */
#include "common/DateConversion.h"

#include "common/AppErrors.h"

namespace qz {

QDate textToDate(const QString& text, QChar separator, int currentYear)
{
    if (const std::optional<QDate> date = readTypedDate(text, separator, currentYear))
        return *date;
    throw ConvertError(QStringLiteral("'%1' is not a valid date").arg(text));
}

} // namespace qz
