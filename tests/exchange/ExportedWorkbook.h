#pragma once

#include "exchange/SheetData.h"

#include <QString>
#include <QStringList>

namespace qz::test {

// A written workbook read back as a person sees it: every row of its first
// worksheet from row 1 (the reader's column names included) as texts, with
// the kinds of the cells, and the worksheet's name.
struct ExportedWorkbook {
    QList<QStringList> rows;   // row 1 first; "" for an empty cell
    QList<QList<CellKind>> kinds;
    QString sheetName;
    QString error;             // the reader's, when it could not read the file
};

ExportedWorkbook readExportedWorkbook(const QString& path);

} // namespace qz::test
