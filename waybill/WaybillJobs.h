#pragma once

#include "waybill/WaybillPrinting.h"

#include <QImage>
#include <QStringList>

#include <functional>
#include <memory>

namespace qz {

class Database;
class TQZQuery;

// The printers a waybill window prints on: the system's, or in tests ones
// that record or write files instead.
struct PrinterAccess {
    // Whether any printer is installed; shows nothing.
    std::function<bool()> installed;
    // The single print's check, with its messages: "没有安装打印机", or
    // "没有默认的打印机，不能打印" when there is no default printer.
    std::function<bool()> readyForOne;
    // The default printer's queue length, −1 when unreadable.
    std::function<int()> queueLength;
    // A target onto the default printer.
    std::function<std::unique_ptr<WaybillTarget>()> open;
};
PrinterAccess systemPrinters();

// What a waybill window prints with: the courier chosen, its scanned form
// (drawn beneath the fields of a proof only) and the sender company row.
struct WaybillJob {
    CourierNumbers courier;
    QImage formPicture;
    QHash<QString, QString> company;

    WaybillSource sourceFor(const TQZQuery& records) const;
};
WaybillJob waybillJobFor(Database& db, const TQZQuery& couriers, const QImage& formPicture);

// The print button: a printer must be ready, a record already printed is
// printed again only when the person says so; then the record's waybill
// goes to the printer and is marked "已打单" once the printer took it. A
// page the printer did not take says "打印过程发生错误". True when printed.
bool printCurrentWaybill(PrinterAccess& printers, Database& db, TQZQuery& records, const WaybillJob& job);

// The waybills of the listed records, from the first, as a proof in one PDF
// file: records already printed are passed over, nothing is marked, and the
// list is left on the record it stood on. Says how it went.
struct ProofResult {
    int pages = 0;
    int passedOver = 0;
    bool written = false;
};
ProofResult proofListedWaybills(const QString& fileName, Database& db, TQZQuery& records, const WaybillJob& job);
// The current record's waybill alone, whatever its status.
ProofResult proofCurrentWaybill(const QString& fileName, Database& db, TQZQuery& records, const WaybillJob& job);
// Tells the person how a proof went.
void reportProof(const ProofResult& result, const QString& fileName);

// PDF proofs are drawn at the resolution of a good office printer.
inline constexpr int kProofDotsPerInch = 600;

} // namespace qz
