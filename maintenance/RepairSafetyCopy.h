#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

namespace qz {

class Database;

// The folder the safety copy before a repair goes to: the chosen folder
// (ending in "/") followed directly by the program's name, "数据修复前",
// the time as "yyyy-mm-dd hh.mm" and "备份文件".
QString repairSafetyCopyTarget(const QString& chosenFolder, const QDateTime& now);

// Copies the database folder into `target` before a repair: the database
// as a snapshot of `db` (a copy of the file alone would tear a database
// whose latest commits still sit in its log), every other file and folder
// as it lies, SQLite's side files of the database left out. The copy is made
// beside the target and renamed into place once complete; an earlier copy
// of that name is replaced only then. False with the reason in *failure
// when anything could not be copied; nothing is then left under `target`
// but an earlier copy.
bool makeRepairSafetyCopy(Database& db, const QString& databaseDirectory, const QString& target, QString* failure);

// The safety copy as the repair window makes it: the data sets closed, the
// person told to choose a folder, `chooseFolder` asked (empty: cancelled),
// the copy made and its outcome told. True when the repair may go on: the
// copy was made, or there is no database folder to copy.
bool runRepairSafetyCopy(Database& db, const QString& databaseDirectory, const std::function<QString()>& chooseFolder);

} // namespace qz
