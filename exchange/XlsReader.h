#pragma once

#include "exchange/SheetData.h"

#include <QString>

namespace qz {

// The first worksheet of a legacy binary workbook, through libfreexl (which
// holds the sheet's cells in memory while it is open, at most the format's
// 65,536 × 256). Throws WorkbookDamage.
SheetData readXlsSheet(const QString& path);

} // namespace qz
