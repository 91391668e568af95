#pragma once

#include <QString>

namespace qz {

// The configuration folder: $QZ_CONFIG_DIR, else $XDG_CONFIG_HOME/qingzhou
// (~/.config/qingzhou). It holds aliases.ini and registry.ini.
QString configDirectory();

// The default root folder of an installation: $XDG_DATA_HOME/qingzhou
// (~/.local/share/qingzhou); its data/ folder holds the database.
QString defaultRootDirectory();

// The folder (or database server address, see ServerAddress.h) an alias
// names in aliases.ini, empty for an unknown alias.
// Alias names compare without regard to case.
QString AliasDirectory(const QString& alias);

bool aliasExists(const QString& alias);

// The folder that holds an alias's files beside its database (form pictures,
// report templates): the database folder itself, or for a server address a
// folder of this computer's own, <default root>/server-ALIAS, made when missing.
QString localFileDirectory(const QString& alias, const QString& target);

// Alias names are ASCII letters, digits, '_', '-' and '.', 1 to 64 of them:
// anything else could leave an empty key or break a line of aliases.ini and
// point another alias somewhere else.
bool isValidAliasName(const QString& alias);
// The refusal shown for a name isValidAliasName turns down.
QString invalidAliasNameMessage(const QString& alias);

// Adds or replaces an alias; answers false, writing nothing, for a name that
// is not valid or a folder with a line break, and when aliases.ini cannot be
// written.
bool writeAlias(const QString& alias, const QString& directory);

} // namespace qz
