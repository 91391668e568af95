#pragma once

#include "data/DatabaseSetup.h"
#include "data/SchemaDescription.h"

#include <QStringList>

namespace qz {

// The statements that make the schema on the database server: per table a
// CREATE TABLE (texts varchar in byte order, never NULL, each held to its
// width by a check named "qzw_" + column; dates date; numbers double
// precision; blobs bytea; the key as primary key), a trigger that cuts the
// trailing blanks of texts before a row is stored, and the same indexes as
// the desktop database. The width counts as the desktop database counts it:
// one per ASCII character, two for any other; a control character other
// than tab and line breaks makes a text too wide.
QStringList serverSchemaStatements(const SchemaDescription& schema);

// Creates the schema and the delivered rows in one transaction on the server
// database `address` names, unless its tables are there already; a database
// holding only some of them raises EngineError 10770 and is left as it is.
SetupOutcome createServerDatabase(const QString& address);

// What an installer does for a server alias: the configuration folder, the
// schema and delivered rows on the server when its database is empty, and
// then the alias pointing at the address, each only when missing. An alias
// that already names something else is kept and said so in aliasNote.
InstallationResult setUpServerInstallation(const QString& alias, const QString& address);

} // namespace qz
