/*
 * Links waybill windows to printing: systemPrinters wraps the real printers in a PrinterAccess,
 * waybillJobFor gathers the current courier's numbers, its form picture and the company row into a
 * WaybillJob, and the print and proof functions pass each record to printOneWaybill with the
 * source that job builds. Printing sends the current record to the default printer; proofs write
 * one PDF file and never mark a record printed. reportProof turns a ProofResult into a message.
 */
#include "waybill/WaybillJobs.h"

#include "common/MessageRoutines.h"
#include "common/SharedWords.h"
#include "data/QZQueryUnit.h"
#include "waybill/PrintQueue.h"

#include <QDir>
#include <QPrinterInfo>

namespace qz {

PrinterAccess systemPrinters()
{
    PrinterAccess access;
    // Only counts printer names and shows nothing, unlike readyForOne, which warns through
    // defaultPrinterReady.
    access.installed = [] { return !QPrinterInfo::availablePrinterNames().isEmpty(); };
    access.readyForOne = [] { return defaultPrinterReady(); };
    access.queueLength = [] { return DefaultPrinterQueueLength(); };
    access.open = []() -> std::unique_ptr<WaybillTarget> { return std::make_unique<PrinterWaybillTarget>(); };
    return access;
}

WaybillSource WaybillJob::sourceFor(const TQZQuery& records) const
{
    WaybillSource source;
    source.courier = courier;
    source.values = {lookupInQuery(records), lookupInRow(company)};
    // A null picture gives a null pointer, so no picture is drawn under a proof.
    source.formPicture = formPicture.isNull() ? nullptr : &formPicture;
    return source;
}

WaybillJob waybillJobFor(Database& db, const TQZQuery& couriers, const QImage& formPicture)
{
    WaybillJob job;
    job.courier = currentCourierNumbers(couriers);
    job.formPicture = formPicture;
    job.company = readCompanyValues(db);
    return job;
}

namespace {

// Gives an empty status when the list has no STATUS column, so such a record is never asked about
// or passed over as already printed.
QString statusOf(const TQZQuery& records)
{
    return records.hasField(QStringLiteral("STATUS")) ? records.fieldText(QStringLiteral("STATUS")) : QString();
}

} // namespace

bool printCurrentWaybill(PrinterAccess& printers, Database& db, TQZQuery& records, const WaybillJob& job)
{
    // Needs an open, non-empty list standing on a record; the printer check comes before the
    // question, so nobody is asked to reprint when no printer is ready.
    if (!records.isOpen() || records.isEmpty() || records.recNo() < 0)
        return false;
    if (!printers.readyForOne() || !confirmPrintingStatus(statusOf(records)))
        return false;
    const std::unique_ptr<WaybillTarget> target = printers.open();
    if (printOneWaybill(*target, db, records, job.sourceFor(records)))
        return true;
    ShowWarningMessage(QStringLiteral("打印过程发生错误"));
    return false;
}

ProofResult proofListedWaybills(const QString& fileName, Database& db, TQZQuery& records, const WaybillJob& job)
{
    ProofResult result;
    if (!records.isOpen() || records.isEmpty())
        return result;
    // The record position is saved so both the normal and the throwing path return the list to it
    // with controls enabled again.
    const int standing = records.recNo();
    PdfWaybillTarget target(fileName, kProofDotsPerInch);
    const WaybillSource source = job.sourceFor(records);
    // The walk is not the person's: grids stay where they are until the end.
    records.DisableControls();
    try {
        for (bool more = records.first(); more; more = records.next()) {
            // Records whose trimmed status equals kPrintedText are counted as passed over; a page
            // that fails to print counts nowhere.
            if (statusOf(records).trimmed() == kPrintedText) {
                ++result.passedOver;
                continue;
            }
            if (printOneWaybill(target, db, records, source))
                ++result.pages;
        }
    } catch (...) {
        records.moveTo(standing);
        records.EnableControls();
        throw;
    }
    records.moveTo(standing);
    records.EnableControls();
    // finish is called only when at least one page was drawn; with none, written stays false.
    result.written = result.pages > 0 && target.finish();
    return result;
}

ProofResult proofCurrentWaybill(const QString& fileName, Database& db, TQZQuery& records, const WaybillJob& job)
{
    ProofResult result;
    // Unlike the list proof, the status is not checked here.
    if (!records.isOpen() || records.isEmpty() || records.recNo() < 0)
        return result;
    PdfWaybillTarget target(fileName, kProofDotsPerInch);
    if (printOneWaybill(target, db, records, job.sourceFor(records)))
        ++result.pages;
    result.written = result.pages > 0 && target.finish();
    return result;
}

void reportProof(const ProofResult& result, const QString& fileName)
{
    // No pages wins over every other case, even when records were passed over; otherwise, for
    // example, 3 pages with 2 passed over report both counts.
    if (result.pages == 0) {
        ShowWarningMessage(QStringLiteral("没有需要输出的快递单，打单状态是 已打单 的快递不输出"));
        return;
    }
    if (!result.written) {
        ShowWarningMessage(QStringLiteral("PDF文件输出过程发生错误"));
        return;
    }
    QString text = QStringLiteral("已输出%1张快递单到PDF文件 %2").arg(result.pages).arg(QDir::toNativeSeparators(fileName));
    if (result.passedOver > 0)
        text += QStringLiteral("，打单状态是 已打单 的%1张未输出").arg(result.passedOver);
    ShowWarningMessage(text);
}

} // namespace qz
