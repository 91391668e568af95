#pragma once

#include <QString>

namespace qz {

// Installation settings of this computer, kept in registry.ini in the
// configuration folder under the section [SOFTWARE\DODOVODIZU]. Each call
// reads or writes the file afresh; nothing is cached.
QString ReadRegistryText(const QString& valueName);
void WriteRegistryText(const QString& valueName, const QString& text);
// The value when it is non-empty and reads as a whole number, else empty.
QString ReadRegistryInteger(const QString& valueName);

} // namespace qz
