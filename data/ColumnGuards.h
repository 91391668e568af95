#pragma once

#include "data/SchemaDescription.h"

#include <QStringList>

struct sqlite3;

namespace qz {

// Error texts the guards raise; the engine maps them onto its entries.
inline constexpr char kTooWideMark[] = "QZWIDTH";
inline constexpr char kWrongKindMark[] = "QZKIND";

// SQLite keeps no column widths and no fixed kinds, so each connection gets
// temporary triggers that hold every table to its description: a text wider
// than its column or a value of the wrong kind undoes the statement (an update
// is checked only in the columns it changes); trailing blanks are cut and an
// empty date or number becomes NULL. They live in the connection's temp
// schema, so the file itself stays plain SQLite.
QStringList columnGuardStatements(const SchemaDescription& schema);

// Registers qz_gbwidth(text), the GB2312 byte length of a text without its
// trailing blanks, which the guards call; for a blob or a text holding a
// control character other than tab and line breaks it answers more than any
// column holds. Answers SQLite's result code.
int registerGuardFunctions(sqlite3* db);

} // namespace qz
