#pragma once

#include <QString>

#include <optional>

namespace qz {

// Installation settings of this computer, kept in registry.ini in the
// configuration folder under the key (section) [SOFTWARE\DODOVODIZU]. Each
// call opens the key afresh, creating it when missing, and nothing is cached.
// A key that cannot be opened or written (an unwritable folder) is warned
// about once per call with "注册表打开错误"; a read then answers empty text
// and a write writes nothing.
QString ReadRegistryText(const QString& valueName);
void WriteRegistryText(const QString& valueName, const QString& text);
// The value, or nothing when the key cannot be opened; warns about nothing,
// for callers that give their own message.
std::optional<QString> ReadRegistryValue(const QString& valueName);
// The value when it is non-empty and reads as a whole number, else empty.
QString ReadRegistryInteger(const QString& valueName);

} // namespace qz
