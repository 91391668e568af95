/*
 * Finds, checks and copies backup folders. GetBackupLocation and CheckBackupLocation read a stored
 * folder through the registry helpers and talk to the person through the message routines. When
 * needed they fall back on the installed chooser, whose answer chooseAndStore saves under the same
 * value for next time. CopyFolder works on std::filesystem paths built from Qt's local file-name
 * encoding and reports failure through error codes rather than exceptions.
 */
#include "maintenance/BackupLocation.h"

#include "common/MessageRoutines.h"
#include "data/RegistryStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <optional>
#include <system_error>

namespace qz {

namespace {

BackupFolderChooser& chooser()
{
    // A function-local static is created on first use, so installing and reading the chooser do
    // not depend on the order in which globals start.
    static BackupFolderChooser installed;
    return installed;
}

QString withTrailingSlash(const QString& folder)
{
    // An empty folder stays empty, so callers can still test it for "no folder".
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

// The chooser's folder, stored for the next backup; empty when cancelled.
QString chooseAndStore(const QString& valueName)
{
    // With no chooser installed the result is empty and nothing is written.
    const QString folder = chooser() ? withTrailingSlash(chooser()()) : QString();
    if (!folder.isEmpty())
        WriteRegistryText(valueName, folder);
    return folder;
}

// The folder part of a path: everything up to and including its last "/".
QString folderPart(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // No slash gives an empty folder, which folderExists rejects; for example "/data/b.zip" gives
    // "/data/".
    return slash < 0 ? QString() : path.left(slash + 1);
}

bool folderExists(const QString& folder)
{
    return !folder.isEmpty() && QFileInfo(folder).isDir();
}

const QString kPathNotFound = QStringLiteral("此路径不存在,不能保存数据备份文件");

std::filesystem::path fsPath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

} // namespace

void setBackupFolderChooser(BackupFolderChooser folderChooser)
{
    chooser() = std::move(folderChooser);
}

QString GetBackupLocation(const QString& valueName, bool confirm)
{
    // A missing value (nullopt) is a read failure. A value that is present but blank means no
    // folder was stored yet.
    const std::optional<QString> stored = ReadRegistryValue(valueName);
    if (!stored) {
        ShowWarningMessage(QStringLiteral("数据备份保存位置读取错误"));
        return {};
    }
    const QString folder = stored->trimmed();
    if (folder.isEmpty()) {
        if (!confirm)
            ShowWarningMessage(QStringLiteral("必须选择数据备份保存位置"));
        return chooseAndStore(valueName);
    }
    if (!confirm)
        return withTrailingSlash(folder);
    // The carriage return puts the folder, in native separators, on its own line of the question.
    if (AskQuestion(QStringLiteral("是否备份文件保存到:") + QLatin1Char('\r') + QDir::toNativeSeparators(folder)))
        return withTrailingSlash(folder);
    return chooseAndStore(valueName);
}

QString CheckBackupLocation(const QString& valueName, const QString& path, bool mayChooseAnother)
{
    const QString folder = folderPart(path);
    if (folderExists(folder))
        return folder;
    // shown names the folder as it was tested and opens each message below.
    const QString shown = QStringLiteral("指定保存数据备份文件的路径是:") + QDir::toNativeSeparators(folder) + QLatin1Char('\n');
    if (!mayChooseAnother) {
        ShowWarningMessage(shown + kPathNotFound);
        return {};
    }
    if (!AskQuestion(shown + QStringLiteral("此路径不存在,是否选择新的保存数据备份文件的路径"))) {
        ShowWarningMessage(QStringLiteral("没有指定新的保存数据备份文件的路径") + QLatin1Char('\n') + QStringLiteral("不能备份数据"));
        return {};
    }
    const QString chosen = chooseAndStore(valueName);
    if (chosen.isEmpty()) {
        // Cancelling the chooser gives no folder, as No does.
        ShowWarningMessage(QStringLiteral("没有指定新的保存数据备份文件的路径") + QLatin1Char('\n') + QStringLiteral("不能备份数据"));
        return {};
    }
    // The chosen folder is checked once only. If it fails, the run ends with a warning rather than
    // another choice.
    if (folderExists(chosen))
        return chosen;
    ShowWarningMessage(QStringLiteral("选择的保存数据备份文件的路径是:") + QDir::toNativeSeparators(chosen) + QLatin1Char('\n') + kPathNotFound);
    return {};
}

bool CopyFolder(const QString& source, const QString& target)
{
    namespace fs = std::filesystem;
    // Every call takes error, so failures come back as codes. is_directory with an error code also
    // covers a source that does not exist.
    std::error_code error;
    const fs::path from = fsPath(source);
    if (!fs::is_directory(from, error))
        return false;
    const fs::path to = fsPath(target);
    // create_directories gives no error when the folder is already there, and is_directory then
    // makes sure the target really is a folder.
    fs::create_directories(to, error);
    if (error || !fs::is_directory(to, error))
        return false;
    // Symbolic links are copied as links, so a link cannot pull in a tree
    // from outside the folder or loop.
    fs::copy(from, to,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing | fs::copy_options::copy_symlinks,
             error);
    // Any failure anywhere in the tree gives false, and whatever was already copied stays.
    return !error;
}

} // namespace qz
