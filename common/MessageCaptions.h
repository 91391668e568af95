#pragma once

#include <QString>

namespace qz {

// Captions every message box of the program carries.
inline QString warningCaption() { return QStringLiteral("提示信息"); }
inline QString errorCaption() { return QStringLiteral("错误信息"); }
// The window that lists many messages at once and can save them.
inline QString messageListCaption() { return QStringLiteral("信息显示窗口"); }

} // namespace qz
