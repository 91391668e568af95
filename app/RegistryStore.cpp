/*
 * Reads and writes single values in registry.ini in the configuration folder, all under one fixed
 * section.
 */
#include "app/RegistryStore.h"

#include "common/IniFile.h"
#include "data/AliasConfig.h"

#include <QDir>

namespace qz {

namespace {

const QString kRegistryKey = QStringLiteral("SOFTWARE\\DODOVODIZU");

QString registryFile()
{
    return QDir(configDirectory()).filePath(QStringLiteral("registry.ini"));
}

} // namespace

QString ReadRegistryText(const QString& valueName)
{
    return IniFile::load(registryFile()).value(kRegistryKey, valueName);
}

void WriteRegistryText(const QString& valueName, const QString& text)
{
    // The whole file is loaded and saved again, so the other values in it are kept.
    IniFile ini = IniFile::load(registryFile());
    ini.setValue(kRegistryKey, valueName, text);
    ini.save(registryFile());
}

QString ReadRegistryInteger(const QString& valueName)
{
    const QString text = ReadRegistryText(valueName);
    bool ok = false;
    // For example, "12" and "-3" are returned as they are, while "1.5", "abc" and "" all give
    // empty.
    text.toLongLong(&ok);
    return ok ? text : QString();
}

} // namespace qz
