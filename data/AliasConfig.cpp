#include "data/AliasConfig.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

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
    QSettings ini(aliasFile(), QSettings::IniFormat);
    ini.beginGroup(kAliasGroup);
    const QStringList keys = ini.childKeys();
    for (const QString& key : keys)
        if (key.compare(alias, Qt::CaseInsensitive) == 0)
            return ini.value(key).toString();
    return {};
}

bool aliasExists(const QString& alias)
{
    return !AliasDirectory(alias).isEmpty();
}

bool writeAlias(const QString& alias, const QString& directory)
{
    if (!QDir().mkpath(configDirectory()))
        return false;
    QSettings ini(aliasFile(), QSettings::IniFormat);
    ini.beginGroup(kAliasGroup);
    for (const QString& key : ini.childKeys())
        if (key.compare(alias, Qt::CaseInsensitive) == 0)
            ini.remove(key);
    ini.setValue(alias, QDir::cleanPath(QDir(directory).absolutePath()));
    ini.endGroup();
    ini.sync();
    return ini.status() == QSettings::NoError;
}

} // namespace qz
