#pragma once

#include <QString>

namespace qz {

class Database;

// Named settings of the data, one row each in SYS_ID_TABLE (NAME_ID, AUTO_ID).
// A setting without a row reads as empty, and as no.

// "是": automatic order numbers for new shipment records.
inline const QString kSettingAutoOrderNumber = QStringLiteral("发件编号");
// "是": order numbers are checked for duplicates.
inline const QString kSettingCheckOrderNumber = QStringLiteral("检查发件编号重复");
// Stored inverted: "否" when the person ticked "no automatic backup"; the
// backup question after sign-in is asked unless the value is "是".
inline const QString kSettingNoAutoBackup = QStringLiteral("不自动数据备份");
// "是": list reports print whole pages.
inline const QString kSettingWholePagePrint = QStringLiteral("整页打印");
// The date column the main window's date tree groups by (empty: CREATE_DATE).
inline const QString kSettingDateNodeField = QStringLiteral("日期范围节点字段");
// The caption shown for that column; typed by the person.
inline const QString kSettingDateNodeCaption = QStringLiteral("日期范围节点名称");
// The height of the main window's tree panel, a number as text.
inline const QString kSettingTreeViewHeight = QStringLiteral("QZTreeViewHeight");

// The yes/no texts settings are written with; anything but "是" reads as no.
QString yesNoText(bool yes);
bool isYesText(const QString& text);

// The value of a setting, empty when it has no row. Database errors raise.
QString ReadSetting(Database& db, const QString& name);
// True exactly when the value is "是".
bool ReadSettingFlag(Database& db, const QString& name);
// Updates the setting's row, or inserts one. When the database refuses,
// shows "参数保存过程发生错误", keeps the old value and answers false.
bool WriteSetting(Database& db, const QString& name, const QString& value);

} // namespace qz
