/*
 * Writes today's date, the "-" separator and the short date format into the run-wide values.
 */
#include "common/WorkDate.h"

#include "common/RunWideValues.h"
#include "common/Clock.h"

namespace qz {

void RefreshWorkDate()
{
    runWide().WorkDate = clockToday().toString(QStringLiteral("yyyy-MM-dd"));
}

void setDateConventions()
{
    runWide().DateSeparator = QStringLiteral("-");
    runWide().ShortDateFormat = QStringLiteral("yyyy-mm-dd");
}

} // namespace qz
