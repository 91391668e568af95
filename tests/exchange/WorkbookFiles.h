#pragma once

// Workbooks made by the tests: through libxlsxwriter, through python3-xlwt for
// the legacy format, and zip packages put together part by part for what a
// writer library would never produce (damage, odd but valid layouts).

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

struct lxw_workbook;
struct lxw_worksheet;

namespace qz::test {

// Writes an .xlsx through libxlsxwriter; `fill` writes the first worksheet.
QString writeXlsx(const QString& path, const std::function<void(lxw_workbook*, lxw_worksheet*)>& fill);

// A zip holding the parts in the order given (name, content).
using Parts = QList<QPair<QString, QByteArray>>;
QString writeZip(const QString& path, const Parts& parts);

// The parts of a one-sheet package around the given sheet data (the inside
// of <sheetData>), shared strings (the <si> items) and workbook properties.
struct PackageParts {
    QByteArray sheetData;
    QByteArray sharedItems;   // none when empty
    QByteArray workbookPr;    // e.g. "<workbookPr date1904=\"1\"/>"
    QByteArray numFmts;       // inside <numFmts>
    QByteArray cellXfs = "<xf numFmtId=\"0\"/>";
};
Parts onePackage(const PackageParts& parts);
QByteArray worksheetXml(const QByteArray& sheetData);

// Runs a Python script with xlwt loaded; `path` is the variable PATH in it.
// Fails the calling test when Python or xlwt is missing.
QString writeXls(const QString& path, const QString& script);

// Resident memory of this process in MB.
double residentMb();

} // namespace qz::test
