#pragma once

#include <QString>
#include <QStringList>

namespace qz {

// Breaks a value into printed lines of `bytesPerLine` GB2312 bytes (an ASCII
// character one byte, any other two), the way the forms were always filled:
// the text is walked byte by byte and at every (bytesPerLine + 2)-th
// position, counting the line ends already put in, a line end is put before
// the character that would overflow. A line thus holds bytesPerLine bytes of
// uniform text, one more when a Chinese character starts at the check, and a
// character is never split. A value of bytesPerLine + 1 bytes or fewer stays
// one line; lines longer than the field are left to the output's own wrapping.
QStringList breakIntoLines(const QString& value, int bytesPerLine);

} // namespace qz
