#pragma once

#include <QString>

namespace qz {

// Words the tables store as truth values and states, kept once.
inline const QString kYesText = QStringLiteral("是");
inline const QString kNoText = QStringLiteral("否");
inline const QString kActiveUserText = QStringLiteral("有效");
inline const QString kNotPrintedText = QStringLiteral("未打单");
inline const QString kPrintedText = QStringLiteral("已打单");

} // namespace qz
