#pragma once

#include <QDate>
#include <QString>

namespace qz {

// The statement that lists the shipment records of one date node of the main
// window's tree (0 all, 1 last year, 2 this year, 3 previous month, 4 this
// month, 5 previous week, 6 this week, 7 yesterday, 8 today), comparing the
// column `field` and narrowed by `condition` ("(...)", or empty for none).
// Dates are written month/day/year; weeks run Monday to Sunday. There is no
// ORDER BY: records come in the table's order. Empty for a node out of range.
QString DateNodeStatement(int node, const QString& field, const QString& condition, const QDate& today);

} // namespace qz
