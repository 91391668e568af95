#pragma once

#include "exchange/SheetData.h"

#include <QString>

namespace qz {

// A comma separated text file as a sheet: UTF-8 with or without a byte order
// mark, else GB18030; fields in double quotes may hold commas, doubled quotes
// and line breaks. Every non-empty field is text. Read in chunks; throws
// WorkbookDamage.
SheetData readCsvSheet(const QString& path);

} // namespace qz
