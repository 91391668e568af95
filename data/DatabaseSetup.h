#pragma once

#include "data/SchemaDescription.h"

#include <QString>
#include <QStringList>

namespace qz {

// CREATE TABLE and CREATE INDEX statements for every table of the schema.
QStringList schemaStatements(const SchemaDescription& schema);

// The rows the delivered database holds: the function groups and functions
// that rights are granted on.
QStringList catalogueStatements();

enum class SetupOutcome { Created, AlreadyPresent };

// Creates the delivered database in `directory` (made when missing) unless a
// database file is already there; an existing file is never touched, and one
// that is not a database of this system raises EngineError 10770. The file
// appears only once complete, without any log of an earlier file of its name.
// Raises EngineError on failure.
// With the sample courier, the database also holds "示例快递" with its
// layout, and its form picture is written beside it.
SetupOutcome createDeliveredDatabase(const QString& directory, bool withSampleCourier = false);

struct InstallationResult {
    QString databaseDirectory;
    bool aliasCreated = false;
    bool databaseCreated = false;
    QString aliasNote; // set when an existing alias was kept over the requested root
};

// What an installer does: the configuration folder, the alias pointing at
// root/data, and the delivered database there with the sample courier,
// each only when missing.
// An empty root means the default root folder.
InstallationResult setUpInstallation(const QString& alias, const QString& root);

} // namespace qz
