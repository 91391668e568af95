#pragma once

#include <QString>

namespace qz {

// Texts are measured as the GB2312 bytes they take in a column: an ASCII
// character is one byte, every other character two. Column widths, line
// lengths and the byte-counting maximum of the input boxes all use this.
int gbByteLength(QStringView text);

// Trailing blanks carry no meaning in a stored text.
QString trimTrailingBlanks(const QString& text);

} // namespace qz
