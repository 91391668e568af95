#pragma once

#include <QString>
#include <QStringList>

namespace qz {

// The courier a new installation starts with, so that a first record can
// be printed before any layout was designed: "示例快递", the default
// courier, 230 × 127 mm, a form picture of our own and twelve layout rows
// for the receiver's and the sender's data.

inline const QString kSampleCourierId = QStringLiteral("000000000001"); // no time stamp is ever all zeros
inline const QString kSampleCourierName = QStringLiteral("示例快递");

// The courier row and its layout rows.
QStringList sampleCourierStatements();

// Writes the form picture into the database folder under the courier's id;
// false when it could not be written.
bool writeSampleCourierPicture(const QString& databaseDirectory);

} // namespace qz
