#pragma once

namespace qz {

// WorkDate := today from the program's clock, "YYYY-MM-DD". Called at start,
// before a record is added and before one is edited, so that a program left
// running over midnight stamps records with the new day.
void RefreshWorkDate();

// "-" between the parts, "yyyy-mm-dd", two-digit years within the hundred
// years that begin 70 years back.
void setDateConventions();

} // namespace qz
