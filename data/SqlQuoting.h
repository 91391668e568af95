#pragma once

#include <QDate>
#include <QString>

namespace qz {

// Every value placed between single quotes in a statement goes through here:
// a quote inside it is doubled, so a typed ' OR '1'='1 stays one text.
QString sqlText(const QString& value);

// A date as the statements write it between quotes: month/day/year.
QString sqlDate(const QDate& date);

} // namespace qz
