/*
 * Chooses the courier row for a waybill record. The record's own courier name comes first, then
 * the courier marked as default, and otherwise the list stays where it is. Matching scans the list
 * row by row, fetching further rows only as far as the scan needs. The result tells the caller
 * which of the three cases applied.
 */
#include "waybill/CourierChoice.h"

#include "common/GbText.h"
#include "data/QZQueryUnit.h"
#include "data/SqlRoutines.h"

namespace qz {

namespace {

// Rows are pulled in 200 at a time.
constexpr int kFetchChunk = 200;

// The row of the courier with that name, -1 when the list has none.
int courierRow(TQZQuery& couriers, const QString& name)
{
    if (name.isEmpty() || !couriers.isOpen())
        return -1;
    const int column = couriers.fieldIndex(QStringLiteral("FAST_NAME"));
    if (column < 0)
        return -1;
    for (int row = 0;; ++row) {
        // The list fetches more rows until the row asked for is held or nothing remains to fetch.
        // The scan then ends without reading the rest of the table.
        while (row >= couriers.heldRowCount() && couriers.canFetchMore())
            couriers.fetchMore(kFetchChunk);
        if (row >= couriers.heldRowCount())
            return -1;
        // Trailing blanks are cut from the stored name before the exact comparison.
        if (trimTrailingBlanks(TQZQuery::displayText(couriers.rowValue(row, column))) == name)
            return row;
    }
}

} // namespace

QString readDefaultCourierName(Database& db)
{
    return FetchText(db, QStringLiteral("SELECT FAST_NAME FROM QZ_FAST_NAME_TABLE WHERE FAST_DEFAULT = '是'"));
}

CourierChosenBy selectCourierFor(TQZQuery& couriers, const QString& recordFastName,
                                 const QString& defaultCourierName)
{
    // The record's name is trimmed on both sides, while the default name below loses only trailing
    // blanks.
    const int own = courierRow(couriers, recordFastName.trimmed());
    if (own >= 0) {
        couriers.moveTo(own);
        return CourierChosenBy::RecordName;
    }
    const int fallback = courierRow(couriers, trimTrailingBlanks(defaultCourierName));
    if (fallback >= 0) {
        couriers.moveTo(fallback);
        return CourierChosenBy::DefaultCourier;
    }
    // The list is not moved; its current row stands.
    return CourierChosenBy::CurrentRow;
}

} // namespace qz
