#include "data/AliasConfig.h"

#include "common/IniFile.h"

#include <QDir>

namespace qz {

namespace {

const QString kAliasGroup = QStringLiteral("Aliases");

QString environmentFolder(const char* variable, const QString& fallbackUnderHome)
{
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty())
        return value;
    return QDir::home().filePath(fallbackUnderHome);
}

QString aliasFile()
{
    return QDir(configDirectory()).filePath(QStringLiteral("aliases.ini"));
}

} // namespace

QString configDirectory()
{
    const QString explicitFolder = qEnvironmentVariable("QZ_CONFIG_DIR");
    if (!explicitFolder.isEmpty())
        return explicitFolder;
    return QDir(environmentFolder("XDG_CONFIG_HOME", QStringLiteral(".config"))).filePath(QStringLiteral("qingzhou"));
}

QString defaultRootDirectory()
{
    return QDir(environmentFolder("XDG_DATA_HOME", QStringLiteral(".local/share"))).filePath(QStringLiteral("qingzhou"));
}

QString AliasDirectory(const QString& alias)
{
    if (alias.isEmpty())
        return {};
    return IniFile::load(aliasFile()).value(kAliasGroup, alias);
}

bool aliasExists(const QString& alias)
{
    return !AliasDirectory(alias).isEmpty();
}

bool writeAlias(const QString& alias, const QString& directory)
{
    IniFile ini = IniFile::load(aliasFile());
    ini.setValue(kAliasGroup, alias, QDir::cleanPath(QDir(directory).absolutePath()));
    return ini.save(aliasFile());
}

} // namespace qz
