#pragma once

#include <QString>

namespace qz::mainform {

// Names the main window's creation and its commands share: the rights
// group and programs it checks, and the settings of the date-node column.
inline const QString kRightsGroup = QStringLiteral("快递单据管理");
inline const QString kRecordProgram = QStringLiteral("发件记录录入编辑");
inline const QString kCourierProgram = QStringLiteral("快递名称录入编辑");
inline const QString kCreateDateCaption = QStringLiteral("建挡日期");
inline const QString kDateFieldSetting = QStringLiteral("日期范围节点字段");
inline const QString kDateNameSetting = QStringLiteral("日期范围节点名称");

} // namespace qz::mainform
