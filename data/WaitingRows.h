#pragma once

#include "data/PackedRow.h"

#include <QList>

namespace qz {

// Moves the first `count` rows of `waiting` (read ahead, not yet handed out)
// onto the end of `rows`; when all of them go to an empty list they move
// without a copy. Every row stream hands out its rows this way.
inline void handOutRows(QList<PackedRowRef>& waiting, int count, QList<PackedRowRef>& rows)
{
    if (count == waiting.size() && rows.isEmpty()) {
        rows = std::move(waiting);
        waiting = {};
        return;
    }
    rows.append(waiting.mid(0, count));
    waiting.remove(0, count);
}

} // namespace qz
