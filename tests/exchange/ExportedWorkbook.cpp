/*
 * Reads a written workbook back through the import's openWorkbook. The reader's column names
 * become row 1 again, and each data row is added with the texts and kinds of its cells. The first
 * sheet's name is then taken from the package's workbook part. On a read failure only error is set
 * and rows stay empty, so callers check error first.
 */
#include "ExportedWorkbook.h"

#include "exchange/WorkbookReader.h"
#include "exchange/ZipPackage.h"

#include <QRegularExpression>

namespace qz::test {

namespace {

QString firstSheetName(const QString& path)
{
    ZipPackage package(path);
    const QString workbook = QString::fromUtf8(package.openPart(QStringLiteral("xl/workbook.xml"))->readAll());
    // The first <sheet name="..."> entry in workbook.xml is the first worksheet.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("<sheet name=\"([^\"]*)\"")).match(workbook);
    return m.captured(1);
}

} // namespace

ExportedWorkbook readExportedWorkbook(const QString& path)
{
    ExportedWorkbook book;
    const Workbook read = openWorkbook(path);
    if (!read.isOpen()) {
        book.error = read.error;
        return book;
    }
    const SheetData& sheet = read.sheet;
    // The reader names empty header cells "F" + column; row 1 as written shows them empty.
    QStringList header = sheet.columnNames();
    // For example, an empty third header cell is read as "F3" and turned back into "".
    for (int c = 0; c < header.size(); ++c)
        if (header[c] == QStringLiteral("F%1").arg(c + 1))
            header[c].clear();
    book.rows.append(header);
    // Header cells are given the Text kind.
    book.kinds.append(QList<CellKind>(header.size(), CellKind::Text));
    for (int r = 0; r < sheet.rowCount(); ++r) {
        QStringList texts;
        QList<CellKind> kinds;
        for (int c = 0; c < sheet.columnCount(); ++c) {
            texts.append(sheet.text(r, c));
            kinds.append(sheet.kind(r, c));
        }
        book.rows.append(texts);
        book.kinds.append(kinds);
    }
    book.sheetName = firstSheetName(path);
    return book;
}

} // namespace qz::test
