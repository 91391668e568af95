#pragma once

#include <QString>

namespace qz {

// A database server as an alias names it:
//   postgresql://HOST[:PORT]/DBNAME?user=NAME
// A socket folder stands as host in the query: postgresql:///DBNAME?host=/run/pg.
// The password never stands in the address: libpq takes it from the user's
// ~/.pgpass or from PGPASSWORD.
bool isServerAddress(const QString& target);

// Empty when `address` may be used; otherwise why not, in the system's words.
QString serverAddressProblem(const QString& address);

} // namespace qz
