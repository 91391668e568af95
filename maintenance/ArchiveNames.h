#pragma once

#include <QByteArray>
#include <QString>

namespace qz::backup {

// Stored names are the full path in GB18030, which holds every character of
// a path, so a name comes back exactly as it was written, case included.
QByteArray encodeName(const QString& name);
// False when the bytes are not GB18030.
bool decodeName(const QByteArray& bytes, QString* name);

// The part after the last "/" or "\": a restore uses only this, so no
// stored path places a file outside the target folder.
QString filePartOf(const QString& name);

// Empty when a stored name may be restored, else why not: a ".." part, a NUL
// or control character, or a file part that is empty, "." or "..".
QString nameRefusal(const QString& name);

// A volume record "NEXT:DISK" + number in place of an entry's name.
bool isVolumeRecord(const QByteArray& name);
// Its number; -1 when the digits are missing or not digits.
int volumeRecordNumber(const QByteArray& name);

} // namespace qz::backup
