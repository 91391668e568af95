/*
 * Reads and writes named text values in one section of an INI file in the configuration folder,
 * opening and checking that file afresh on every call. openKey creates the folder if needed,
 * refuses a folder or file that cannot be written, and adds the section with an immediate save
 * when it is absent. The public functions then read or set one value; the text variants warn on
 * failure, while ReadRegistryValue reports failure only through its empty optional.
 */
#include "data/RegistryStore.h"

#include "common/MessageRoutines.h"
#include "common/IniFile.h"
#include "data/AliasConfig.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace qz {

namespace {

const QString kRegistryKey = QStringLiteral("SOFTWARE\\DODOVODIZU");

QString registryFile()
{
    return QDir(configDirectory()).filePath(QStringLiteral("registry.ini"));
}

// Opens the key as the installation's store is opened: for reading and
// writing, so that a store the program cannot write is noticed at once
// rather than when a setting is lost. A missing key is created.
std::optional<IniFile> openKey()
{
    const QString folder = configDirectory();
    // mkpath also succeeds when the folder already exists, so only a folder that cannot be created
    // fails here.
    if (!QDir().mkpath(folder))
        return std::nullopt;
    const QFileInfo folderInfo(folder);
    if (!folderInfo.isDir() || !folderInfo.isWritable())
        return std::nullopt;
    const QFileInfo fileInfo(registryFile());
    // A file not yet there passes this check; only an existing path must be a regular file that
    // can be both read and written.
    if (fileInfo.exists() && (!fileInfo.isFile() || !fileInfo.isReadable() || !fileInfo.isWritable()))
        return std::nullopt;
    IniFile ini = IniFile::load(registryFile());
    if (!ini.containsSection(kRegistryKey)) {
        ini.addSection(kRegistryKey);
        // The new section is saved at once, so even a read can create or change the file; a failed
        // save counts as an open failure.
        if (!ini.save(registryFile()))
            return std::nullopt;
    }
    return ini;
}

void warnOpenError()
{
    ShowWarningMessage(QStringLiteral("注册表打开错误"));
}

} // namespace

QString ReadRegistryText(const QString& valueName)
{
    const std::optional<IniFile> key = openKey();
    if (!key) {
        warnOpenError();
        return {};
    }
    return key->value(kRegistryKey, valueName);
}

void WriteRegistryText(const QString& valueName, const QString& text)
{
    std::optional<IniFile> key = openKey();
    if (!key) {
        warnOpenError();
        return;
    }
    key->setValue(kRegistryKey, valueName, text);
    // A failed save gets the same warning as a failed open, and the value is then not stored.
    if (!key->save(registryFile()))
        warnOpenError();
}

std::optional<QString> ReadRegistryValue(const QString& valueName)
{
    const std::optional<IniFile> key = openKey();
    if (!key)
        return std::nullopt;
    return key->value(kRegistryKey, valueName);
}

QString ReadRegistryInteger(const QString& valueName)
{
    const QString text = ReadRegistryText(valueName);
    bool ok = false;
    // Empty text fails the conversion and comes back empty: "42" is returned as it is, while "4.2"
    // or "abc" answers empty. An open failure has already warned inside ReadRegistryText.
    text.toLongLong(&ok);
    return ok ? text : QString();
}

} // namespace qz
