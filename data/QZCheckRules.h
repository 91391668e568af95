#pragma once

#include "data/QZQueryRules.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace qz {

class TQZQuery;

// The current year, asked for only when a typed date needs it.
using YearOf = std::function<int()>;

// The condition of a check from its parts: "C" parts COL ='value', "N" parts
// COL=value, "D" parts COL ='MM/DD/YYYY', joined with " and ", then the extra
// condition. `valueOf` gives a field's current value, or nullopt when the
// query has no such field; a date typed as text is read with the two-digit
// year window of `currentYear`. Answers nullopt when the check is to be
// skipped (an empty value with skip-when-empty set).
std::optional<QString> checkStatement(const TCheckData& check,
                                      const std::function<std::optional<QVariant>(const QString&)>& valueOf,
                                      const YearOf& currentYear);

// The save-time validation of the query's current record: described fields
// first, then the check rules. Throws SilentAbort after showing why it refused.
void validateRecord(TQZQuery& query);

} // namespace qz
