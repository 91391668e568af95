/*
 * Visits a query's rows by number, fetching 500 more only when the next row is not yet held, and
 * stops at the first row past the end.
 */
#include "exchange/ReportPage.h"

#include "data/QZQueryUnit.h"

namespace qz {

namespace {
constexpr int kFetchChunk = 500;
}

void forEachQueryRow(TQZQuery& query, const std::function<void(int row)>& visit)
{
    if (!query.isOpen())
        return;
    for (int row = 0;; ++row) {
        while (row >= query.heldRowCount() && query.canFetchMore())
            query.fetchMore(kFetchChunk);
        if (row >= query.heldRowCount())
            return;
        visit(row);
    }
}

} // namespace qz
