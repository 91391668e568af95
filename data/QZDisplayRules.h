#pragma once

#include "data/QZGridLink.h"
#include "data/QZQueryRules.h"

namespace qz {

struct QZField;

// The field descriptions as a grid's saved columns change them: the saved
// order first, each saved width × 0.16 characters, a width under 2 hiding the
// field unless it has a count or sum footer, and described fields without a
// saved column hidden.
TFieldsDataArray withSavedColumns(const TFieldsDataArray& rules, const QList<SavedColumnSetting>& saved);

// The look of a query's fields after opening, from the descriptions; answers
// the order the fields are shown in. With `ruleOrder` (saved columns applied)
// the described fields come first, in the descriptions' order; otherwise the
// fields keep the result's order.
QList<int> applyDisplayRules(QList<QZField>& fields, const TFieldsDataArray& rules, bool ruleOrder);

} // namespace qz
