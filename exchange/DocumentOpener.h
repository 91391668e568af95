#pragma once

#include <QString>

#include <functional>

namespace qz {

// Hands a written file to the desktop's default application for its type,
// which the user then works in (saves or discards); false when nothing could
// take it. The program starts no process of its own for it.
bool openDocument(const QString& path);

// Replaces the desktop for openDocument (tests record the files instead);
// an empty function gives the desktop back.
void setDocumentOpener(std::function<bool(const QString& path)> opener);

} // namespace qz
