#pragma once

#include <QString>

#include <functional>

namespace qz {

class Database;

// What a script asks qingzhou-export for.
struct ExportToolRequest {
    // Put after " WHERE " on the record list; empty lists every record.
    QString condition;
    QString reportName = QStringLiteral("快递记录");
    // The workbook to write; empty writes into the temporary folder and opens it.
    QString outFile;
};

// How a run ended; the numbers are the program's exit codes.
enum class ExportToolExit : int {
    Done = 0,
    Failed = 1, // refused, not written or not opened, its message shown
};

// The record list a condition selects, in key order.
QString exportToolRecordSql(const QString& condition);

// The listed records, numbered, in the main window's export columns, through
// the exporter. Writes the workbook's path and the number of records as one
// line (path, tab, number) through `line`; refusals and failures are shown
// through the message routines.
ExportToolExit runExportTool(Database& db, const ExportToolRequest& request,
                             const std::function<void(const QString&)>& line);

} // namespace qz
