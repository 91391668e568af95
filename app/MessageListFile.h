#pragma once

#include <QString>
#include <QStringList>

namespace qz {

// The lines a memo holds: none for an empty text, and a final line break
// does not start another line.
QStringList memoLines(const QString& text);

// Writes the lines as UTF-8 text, each ended by a line break, replacing the
// file. Raises std::runtime_error "Cannot create file ..." when it cannot.
void saveMessageLines(const QString& fileName, const QStringList& lines);

} // namespace qz
