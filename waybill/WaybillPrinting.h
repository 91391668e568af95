#pragma once

#include "common/AppErrors.h"
#include "common/Units.h"
#include "waybill/WaybillRenderer.h"

#include <QHash>
#include <QSizeF>
#include <QString>

#include <memory>

class QPainter;

namespace qz {

class Database;
class TQZQuery;

// The device of a waybill could not be set up for the form's paper.
class PrinterSetupError : public MessageError {
public:
    PrinterSetupError()
        : MessageError(QStringLiteral("Could Not Initialize TdeviceMode Structure"))
    {
    }
    static QString kindName() { return QStringLiteral("EPrinter"); }
};

// Where waybill pages go: the default printer, one job per waybill, or a PDF
// file, one page per waybill.
class WaybillTarget {
public:
    virtual ~WaybillTarget();

    // Starts one waybill's page on paper of `paperMm`, origin at the paper's
    // corner. Raises PrinterSetupError when the device cannot take that
    // paper; answers null when the page could not be started.
    virtual QPainter* beginPage(const QSizeF& paperMm) = 0;
    // Ends the page begun last; true when it was handed over whole.
    virtual bool endPage() = 0;
    // Gives up the page begun last after a failure while drawing it.
    virtual void abandonPage() = 0;
    // A proof shows the layout with the form beneath it and never counts as printed.
    virtual bool isProof() const = 0;
};

// The default printer of the system, a job of one page per waybill.
class PrinterWaybillTarget final : public WaybillTarget {
public:
    PrinterWaybillTarget();
    ~PrinterWaybillTarget() override;

    QPainter* beginPage(const QSizeF& paperMm) override;
    bool endPage() override;
    void abandonPage() override;
    bool isProof() const override { return false; }

private:
    struct Job;
    std::unique_ptr<Job> m_job;
};

// One PDF file; each waybill adds a page of its own paper size.
class PdfWaybillTarget final : public WaybillTarget {
public:
    PdfWaybillTarget(const QString& fileName, int dotsPerInch);
    ~PdfWaybillTarget() override;

    QPainter* beginPage(const QSizeF& paperMm) override;
    bool endPage() override;
    void abandonPage() override;
    bool isProof() const override { return true; }

    int pageCount() const { return m_pages; }
    // Writes the file out; false when it could not be written. Nothing is
    // written before the first page.
    bool finish();

private:
    struct Writer;
    std::unique_ptr<Writer> m_writer;
    int m_pages = 0;
};

// The sender company row ("SELECT  *  FROM  SYS_COMPANY_TABLE", its first row)
// as column name → display text; empty when there is no company yet.
QHash<QString, QString> readCompanyValues(Database& db);

// What one waybill is made of besides its layout rows.
struct WaybillSource {
    CourierNumbers courier;
    WaybillValues values;
    // Drawn beneath the fields on proofs only; may be null.
    const QImage* formPicture = nullptr;
};

// Puts one waybill onto the target: the paper of the courier's form, every
// layout row at its place with the courier's offsets. Answers whether the
// page was handed over. An error while drawing gives the page up and is
// raised again.
bool printWaybillPage(WaybillTarget& target, const QList<LayoutRow>& rows, const WaybillSource& source);

// Prints the current record of `records` (steps from loading the courier's
// layout to marking the record): the layout rows are read afresh, the page is
// put onto the target and, only once the printer took it, the record is marked
// "已打单" by its verifier and date. A proof never marks. Answers whether the
// page was handed over; a page that was not leaves the record as it was.
bool printOneWaybill(WaybillTarget& target, Database& db, TQZQuery& records, const WaybillSource& source);

// Whether printing may start: with no printer installed it shows
// "没有安装打印机" and answers false.
bool printersInstalled();
// As printersInstalled, and also "没有默认的打印机，不能打印" when the system has
// printers but no default one: what a single print needs.
bool defaultPrinterReady();

// Before printing a record already printed once the person is asked; true
// when the waybill is to be printed.
bool confirmPrintingStatus(const QString& status);

} // namespace qz
