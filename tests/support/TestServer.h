#pragma once

#include <QString>

namespace qz::test {

// Whether this run of a test program is against the database server: its
// ctest entry names the private cluster's state file
// (scripts/pg-test-cluster.sh) in QZ_TEST_PG_STATE.
bool testOnServer();

// The address of `database` on the test cluster.
QString testServerAddress(const QString& database);

// A new database on the test cluster with the delivered schema and rows,
// copied from a template made once per cluster; answers its address.
QString createTestServerDatabase();

// Ends every session on the database and drops it.
void dropTestServerDatabase(const QString& address);

} // namespace qz::test
