#pragma once

#include <QString>

namespace qz {

class Database;
class TQZQuery;

// The name of the default courier: the first one marked "是", empty when
// none is.
QString readDefaultCourierName(Database& db);

enum class CourierChosenBy { RecordName, DefaultCourier, CurrentRow };

// Moves the courier list to the courier a shipment record is printed with:
// the one its trimmed FAST_NAME names, else the default courier, else the
// list stays where it stands. Answers which of the three it was.
CourierChosenBy selectCourierFor(TQZQuery& couriers, const QString& recordFastName,
                                 const QString& defaultCourierName);

} // namespace qz
