#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qz {
class Database;
class SqliteDatabase;
}

namespace qz::test {

// Shipment records numbered 000000000001 upwards, enough to spread the
// record table and each of its indexes over many pages. Every third record
// has no DATE_FIELD1.
void fillClientRecords(Database& db, int count);

// The first page of a table or index, as the file's catalogue names it.
int rootPageOf(SqliteDatabase& db, const QString& name);
// The leaf pages of a table's or index's tree, in page order.
QList<int> leafPagesOf(SqliteDatabase& db, const QString& name);
// The names of the indexes of a table, in name order.
QStringList indexesOf(SqliteDatabase& db, const QString& table);
// The catalogue's definitions (type, name and SQL), for comparing two files.
QList<QStringList> definitionsOf(Database& db);
// What PRAGMA integrity_check answers on the whole file ("ok" when sound).
QStringList integrityOf(SqliteDatabase& db);

// Overwrites one page of a closed database file with a byte, as a disk or
// a crash in the middle of a write might leave it.
void overwritePage(const QString& databaseFile, int page, char byte);

} // namespace qz::test
