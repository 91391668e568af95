#pragma once

#include <QString>

namespace qz {

// The rules of the folder chooser, apart from its window.

// Whether the shown folder text names a folder at all (blanks do not).
bool isFolderChosen(const QString& shown);

// The chosen folder as callers use it: trimmed and ending in "/", so that a
// file name can be appended directly. The root "/" stays as it is; no text
// stays empty rather than turning into the root.
QString chosenDirectory(const QString& shown);

// The folder one level up; the root is its own parent.
QString folderAbove(const QString& folder);

// Whether folder is ancestor itself or lies somewhere below it.
bool isFolderWithin(const QString& folder, const QString& ancestor);

} // namespace qz
