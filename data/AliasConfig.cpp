/*
 * Locates the configuration and data folders from environment variables, then reads and writes
 * aliases in the Aliases group of aliases.ini. An alias maps to a folder or a database server
 * address. Writing checks the name first and stores a folder as a cleaned absolute path. An alias
 * that points at a server gets a folder on this computer under the default root for its files.
 */
#include "data/AliasConfig.h"

#include "data/ServerAddress.h"

#include "common/IniFile.h"

#include <QDir>

#include <algorithm>

namespace qz {

namespace {

const QString kAliasGroup = QStringLiteral("Aliases");

QString environmentFolder(const char* variable, const QString& fallbackUnderHome)
{
    // An empty variable counts as unset, so XDG_CONFIG_HOME set to an empty value falls back to
    // ~/.config.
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
    // QZ_CONFIG_DIR is used as given, with no qingzhou subfolder added.
    const QString explicitFolder = qEnvironmentVariable("QZ_CONFIG_DIR");
    if (!explicitFolder.isEmpty())
        return explicitFolder;
    return QDir(environmentFolder("XDG_CONFIG_HOME", QStringLiteral(".config"))).filePath(QStringLiteral("qingzhou"));
}

QString defaultRootDirectory()
{
    return QDir(environmentFolder("XDG_DATA_HOME", QStringLiteral(".local/share"))).filePath(QStringLiteral("qingzhou"));
}

bool isValidAliasName(const QString& alias)
{
    constexpr qsizetype kMaxAliasLength = 64;
    if (alias.isEmpty() || alias.size() > kMaxAliasLength)
        return false;
    return std::all_of(alias.begin(), alias.end(), [](QChar c) {
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
               || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_') || c == QLatin1Char('-')
               || c == QLatin1Char('.');
    });
}

QString invalidAliasNameMessage(const QString& alias)
{
    return QStringLiteral("别名只能由字母、数字、_、-、. 组成(1-64个字符): %1").arg(alias);
}

QString AliasDirectory(const QString& alias)
{
    // An empty alias answers empty at once, without loading aliases.ini; aliasExists relies on
    // empty meaning unknown.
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
    // A line break in the folder is refused, since it would split the stored value across lines of
    // aliases.ini.
    if (!isValidAliasName(alias) || directory.contains(QLatin1Char('\n')) || directory.contains(QLatin1Char('\r')))
        return false;
    IniFile ini = IniFile::load(aliasFile());
    // A server address is kept as written; a folder is made absolute.
    ini.setValue(kAliasGroup, alias,
                 isServerAddress(directory) ? directory.trimmed() : QDir::cleanPath(QDir(directory).absolutePath()));
    return ini.save(aliasFile());
}

QString localFileDirectory(const QString& alias, const QString& target)
{
    if (!isServerAddress(target))
        return target;
    // An alias named main that points at a server gets <default root>/server-main; mkpath also
    // succeeds when the folder already exists.
    const QString folder = QDir(defaultRootDirectory()).filePath(QStringLiteral("server-") + alias);
    QDir().mkpath(folder);
    return folder;
}

} // namespace qz
