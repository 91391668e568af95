#pragma once

#include "users/UserFormUnit.h"

class QObject;

namespace qz {

// The user list's search as the user window offers it: the one-condition
// search window captioned "用户" (made once, so it keeps the last choice,
// and freed with `owner`) and the search run, both of the record search.
UserSearch userSearch(QObject* owner);

} // namespace qz
