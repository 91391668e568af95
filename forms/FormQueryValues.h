#pragma once

#include "common/RunWideValues.h"
#include "data/QZQueryUnit.h"

#include <QDate>

namespace qz {

// The values a form hands its queries for audit columns and numbering: the
// year-month code of the working date, today as "YYYYMMDD" (only when
// `withDay`; the pick lists number nothing by day), the user and the working date.
QueryFormValues formQueryValues(const RunWideValues& values, QDate today, bool withDay);

// Hands those values, the focus colour and the dialect to a query.
void handFormValues(TQZQuery& query, const RunWideValues& values, QDate today, bool withDay);

} // namespace qz
