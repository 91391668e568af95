#pragma once

#include "exchange/SheetData.h"

#include <QString>

namespace qz {

// The first worksheet of a legacy binary workbook: its compound-document
// container opened, the workbook stream taken out and its records read.
// Throws WorkbookDamage.
SheetData readXlsSheet(const QString& path);

} // namespace qz
