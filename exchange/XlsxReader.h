#pragma once

#include "exchange/SheetData.h"

#include <QByteArrayView>
#include <QString>

namespace qz {

// The first worksheet of an Office Open XML workbook. Every part is streamed
// out of the zip and parsed as it inflates, never inflated whole. Throws
// WorkbookDamage.
SheetData readXlsxSheet(const QString& path);

// "B12" → column 1, row 11 (both from 0); false when the text is no cell
// reference or lies past XFD1048576.
bool parseCellReference(QStringView reference, int& column, int& row);
bool parseCellReference(QByteArrayView reference, int& column, int& row);

// Excel writes characters XML cannot hold as "_xHHHH_"; turns them back.
QString decodeEscapedCharacters(QString text);

} // namespace qz
