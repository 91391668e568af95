/*
 * Sets the run-wide working day to today's clock date as yyyy-MM-dd.
 */
#include "app/WorkDate.h"

#include "app/RunWideValues.h"
#include "common/Clock.h"

namespace qz {

void RefreshWorkDate()
{
    runWide().WorkDate = clockToday().toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace qz
