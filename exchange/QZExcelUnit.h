#pragma once

#include "exchange/ExportColumns.h"

#include <QObject>
#include <QString>

#include <functional>

namespace qz {

class TQZQuery;
class XlsxSheetWriter;

// What an export wrote.
struct ExcelExportResult {
    QString path; // the workbook written
    int rows = 0; // records exported
    bool opened = false; // handed to the desktop's application
};

// Writes the rows of a data set as one worksheet of a new workbook: the title
// lines, a row of column titles, a row per record (numbered when ID is set)
// and the footer lines.
//
//     TQZExcel excel(this);
//     excel.DataSet = &query;
//     excel.ReportName = QStringLiteral("快递记录");
//     excel.ID = true;
//     excel.Export(columns, titleLines, footerLines);
//
// A refusal or a failed write shows its message and throws SilentAbort. The
// caller's current record stays where it was.
class TQZExcel : public QObject {
public:
    explicit TQZExcel(QObject* owner = nullptr);

    TQZQuery* DataSet = nullptr; // must be open
    QString ReportName;          // names the worksheet; must not be blank
    bool ID = false;             // a first column "序号" numbers the records

    // Writes a new workbook into TempDirectory, named after the report and the
    // time, and hands it to the desktop's application for spreadsheets. When
    // nothing takes it, says so; the file stays and `opened` is false.
    ExcelExportResult Export(const ExportColumnList& columns, const ExportLineList& titleLines = {},
                             const ExportLineList& footerLines = {});

    // Writes the same worksheet into `path` (replacing a file there only once
    // the new one is complete) and opens nothing.
    ExcelExportResult ExportToFile(const QString& path, const ExportColumnList& columns,
                                   const ExportLineList& titleLines = {}, const ExportLineList& footerLines = {});

private:
    struct Plan;
    Plan plan(const ExportColumnList& columns, const ExportLineList& titleLines,
              const ExportLineList& footerLines) const;
    bool writeSheet(const QString& path, const Plan& plan) const;
    static void writeColumnTitles(XlsxSheetWriter& sheet, int row, const Plan& plan);
    static void writeRecords(XlsxSheetWriter& sheet, int firstRow, const Plan& plan);
    QString writeIntoFolder(const QString& folder, const Plan& plan) const;
};

// The export a print preview's "导到Excel" runs: `dataSet` with these columns
// and lines, the worksheet named after the report. The data set must outlive
// the action.
std::function<void()> excelExportAction(TQZQuery& dataSet, const QString& reportName, bool numbered,
                                        ExportColumnList columns, ExportLineList titleLines = {},
                                        ExportLineList footerLines = {});

} // namespace qz
