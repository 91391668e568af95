#pragma once

#include <QString>

#include <functional>

namespace qz {

class Database;

// What a script asks qingzhou-print for.
struct PrintToolRequest {
    QString courierName;
    // Put after " WHERE " on the record list; empty lists every record.
    QString condition;
    // A proof into this file; empty sends the waybills to the default printer.
    QString pdfFile;
    // Where the couriers' form pictures lie (drawn beneath the fields of a proof).
    QString databaseDirectory;
};

// How a run ended; the numbers are the program's exit codes.
enum class PrintToolExit : int {
    Done = 0,
    Failed = 1,         // refused or stopped, its message shown
    NothingToPrint = 4, // no record listed, or every one already printed
};

// Resolution of a proof: fine enough to check a field's place to a tenth of a millimetre.
constexpr int kProofDotsPerInch = 600;

// The record list a condition selects, in key order.
QString printToolRecordSql(const QString& condition);

// The waybills of the listed records on one courier, with the batch
// monitor's rules: a record already "已打单" is passed over and counted,
// every other one becomes a page, on the printer paced by its queue and
// marked printed once the printer took it, in a proof never marked. Writes
// one line per record and a summary line through `line`; refusals and
// failures are shown through the message routines.
PrintToolExit runPrintTool(Database& db, const PrintToolRequest& request,
                           const std::function<void(const QString&)>& line);

// Who marks the records the program prints: the login name of the process,
// cut to what VERIFY_NAME holds.
QString printToolUserName();

} // namespace qz
