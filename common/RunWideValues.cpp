/*
 * Keeps the one run-wide values instance; resetting restores its defaults.
 */
#include "common/RunWideValues.h"

namespace qz {

namespace {
RunWideValues g_values;
}

RunWideValues& runWide()
{
    return g_values;
}

void resetRunWideValues()
{
    g_values = RunWideValues();
}

} // namespace qz
