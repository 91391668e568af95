#pragma once

#include "exchange/SheetData.h"

#include <QString>

namespace qz {

// The first worksheet of a legacy binary workbook, through libfreexl, read
// in a child process bounded in memory and time: the library holds the
// sheet's cells while it is open (the format allows 65,536 × 256) and does
// not survive every damaged file. Throws WorkbookDamage.
SheetData readXlsSheet(const QString& path);

} // namespace qz
