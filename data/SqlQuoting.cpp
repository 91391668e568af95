#include "data/SqlQuoting.h"

#include "common/DateText.h"

namespace qz {

QString sqlText(const QString& value)
{
    QString quoted = value;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return quoted;
}

QString sqlDate(const QDate& date)
{
    return dialectDate(date);
}

} // namespace qz
