#pragma once

#include "exchange/SheetData.h"

#include <QByteArrayView>

namespace qz {

// The first worksheet, in workbook order, of a legacy workbook stream: the
// records of Excel 97 and later (16-bit text, shared strings) or of Excel
// 5.0/95 (8-bit text in the workbook's code page). Numbers in a date or time
// format become dates in the workbook's date system. Throws WorkbookDamage.
SheetData readBiffSheet(QByteArrayView stream);

} // namespace qz
