#pragma once

#include <QString>

#include <functional>

namespace qz {

// The registry value that remembers the last chosen backup folder.
inline const QString kBackupLocationValue = QStringLiteral("ZUDevaRira");

// Asks the person for a folder; answers it ending in "/", or empty when the
// choice was cancelled. The window layer installs the folder chooser here;
// without one (command-line tools) no folder is ever chosen.
using BackupFolderChooser = std::function<QString()>;
void setBackupFolderChooser(BackupFolderChooser chooser);

// The folder to back up into, from the registry value `valueName`. With
// `confirm` a stored folder is offered first ("是否备份文件保存到:"), and
// on No the chooser runs; without it a stored folder is taken as it is.
// With no stored folder the chooser runs (after "必须选择数据备份保存位置"
// when not confirming). A chosen folder is stored. Empty when no folder was
// given or the store could not be read ("数据备份保存位置读取错误").
QString GetBackupLocation(const QString& valueName, bool confirm);

// The folder part of `path` (up to its last "/") ending in "/" when that
// folder exists. Otherwise the person is told, and with `mayChooseAnother`
// asked for another folder, which is stored in `valueName` and checked once
// more. Empty when no usable folder results; the person has been told why.
QString CheckBackupLocation(const QString& valueName, const QString& path, bool mayChooseAnother);

// Copies the folder `source` with its whole tree to `target` (created as
// needed), replacing files of the same name, without questions. False when
// anything could not be copied.
bool CopyFolder(const QString& source, const QString& target);

} // namespace qz
