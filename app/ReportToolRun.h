#pragma once

#include "reports/PrintTableSelection.h"

#include <QString>

#include <functional>

namespace qz {

class Database;
class TQZQuery;
struct ClientFieldLists;

// The main window's hand-over to the report selection: its templates
// ("MainForm", in the database folder), its print fields for both kinds,
// the records as listed and their export "快递记录", numbered.
PrintTableInputs mainWindowReportInputs(const ClientFieldLists& lists, TQZQuery& records);

// What a script asks qingzhou-report for.
struct ReportToolRequest {
    QString templateTitle;
    // Put after " WHERE " on the record list; empty lists every record.
    QString condition;
    QString pdfFile;
};

// How a run ended; the numbers are the program's exit codes.
enum class ReportToolExit : int {
    Done = 0,
    Failed = 1, // refused or not written, its message shown
};

// The record list a condition selects, in key order.
QString reportToolRecordSql(const QString& condition);

// The listed records through the main window's template of that title into
// one PDF file, written under another name and renamed once complete.
// Writes the number of pages as one line through `line`; refusals and
// failures are shown through the message routines and leave no file.
ReportToolExit runReportTool(Database& db, const ReportToolRequest& request,
                             const std::function<void(const QString&)>& line);

} // namespace qz
