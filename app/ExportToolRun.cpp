/*
 * Builds the record query for the export tool and runs the workbook exporter over it.
 * runExportTool loads the export columns and opens the QZ_CLIENT_TABLE query from
 * exportToolRecordSql. It then points a TQZExcel at that query, with numbering on. The export goes
 * to the given file or to an opened temporary one, and the callback receives the path and the row
 * count.
 */
#include "app/ExportToolRun.h"

#include "common/AppErrors.h"
#include "data/QZQueryUnit.h"
#include "exchange/QZExcelUnit.h"
#include "records/ClientFieldLists.h"

namespace qz {

QString exportToolRecordSql(const QString& condition)
{
    QString sql = QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE");
    // A blank or whitespace-only condition lists every record, while a non-blank one is appended
    // untrimmed. Example: "  " → no WHERE; "A=1" → "SELECT * FROM QZ_CLIENT_TABLE WHERE A=1".
    if (!condition.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE ") + condition;
    return sql;
}

ExportToolExit runExportTool(Database& db, const ExportToolRequest& request,
                             const std::function<void(const QString&)>& line)
{
    const ExportColumnList columns = loadClientFieldLists(db).exportColumns();
    TQZQuery records(db, QStringLiteral("Query"));
    records.setTableName(QStringLiteral("QZ_CLIENT_TABLE"), true);
    records.setSql(exportToolRecordSql(request.condition));
    records.OpenQuery();

    TQZExcel excel;
    excel.DataSet = &records;
    excel.ReportName = request.reportName;
    excel.ID = true;
    try {
        const ExcelExportResult result = request.outFile.isEmpty() ? excel.Export(columns)
                                                                   : excel.ExportToFile(request.outFile, columns);
        line(result.path + QLatin1Char('\t') + QString::number(result.rows));
        // Without outFile the workbook must also have been opened. A file that was written but not
        // opened counts as Failed, even though its line has already been printed.
        return request.outFile.isEmpty() && !result.opened ? ExportToolExit::Failed : ExportToolExit::Done;
    } catch (const SilentAbort&) {
        return ExportToolExit::Failed; // its message was shown
    }
}

} // namespace qz
