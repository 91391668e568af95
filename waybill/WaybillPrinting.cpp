#include "waybill/WaybillPrinting.h"

#include "common/MessageRoutines.h"
#include "common/SharedWords.h"
#include "data/QZQueryUnit.h"
#include "data/SqlRoutines.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace qz {

namespace {

QPageSize exactPageSize(const QSizeF& paperMm)
{
    return QPageSize(paperMm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

PrinterScale scaleOf(const QPaintDevice& device)
{
    return printerScaleFromDpi(device.logicalDpiX(), device.logicalDpiY());
}

QSizeF pageDots(const QSizeF& paperMm, PrinterScale scale)
{
    return QSizeF(printerX(Mm{paperMm.width()}, scale).v, printerY(Mm{paperMm.height()}, scale).v);
}

// Every page Qt writes builds and frees buffers of a few hundred kilobytes.
// With the C library's defaults each is handed back to the system after the
// page and faulted in afresh for the next, which cost more than drawing the
// page itself; the heap keeps them instead (the process stays under 50 MB).
void keepPageBuffersInHeap()
{
#ifdef __GLIBC__
    static const bool tuned = [] {
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
        mallopt(M_TOP_PAD, 16 << 20);
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        return true;
    }();
    (void)tuned;
#endif
}

} // namespace

WaybillTarget::~WaybillTarget() = default;

// ------------------------------------------------------------------ printer

struct PrinterWaybillTarget::Job {
    QPrinter printer;
    QPainter painter;

    explicit Job(const QPrinterInfo& info)
        : printer(info, QPrinter::HighResolution)
    {
    }
};

PrinterWaybillTarget::PrinterWaybillTarget()
{
    keepPageBuffersInHeap();
}

PrinterWaybillTarget::~PrinterWaybillTarget()
{
    if (m_job && m_job->painter.isActive())
        abandonPage();
}

QPainter* PrinterWaybillTarget::beginPage(const QSizeF& paperMm)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        throw PrinterSetupError();
    m_job = std::make_unique<Job>(info);
    QPrinter& printer = m_job->printer;
    if (!printer.isValid())
        throw PrinterSetupError();
    // Copies, paper source and quality stay as the queue has them; only the
    // paper of the form and its orientation are set, origin at the corner.
    printer.setFullPage(true);
    printer.setDocName(QStringLiteral("快递单"));
    if (!printer.setPageOrientation(QPageLayout::Portrait) || !printer.setPageSize(exactPageSize(paperMm))
        || !printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter))
        throw PrinterSetupError();
    if (!m_job->painter.begin(&printer))
        return nullptr;
    return &m_job->painter;
}

bool PrinterWaybillTarget::endPage()
{
    if (!m_job)
        return false;
    // Handed over once the job ended cleanly and the printer raised no error.
    const bool ended = m_job->painter.end();
    const bool handedOver = ended && m_job->printer.printerState() != QPrinter::Error;
    m_job.reset();
    return handedOver;
}

void PrinterWaybillTarget::abandonPage()
{
    if (!m_job)
        return;
    m_job->printer.abort();
    if (m_job->painter.isActive())
        m_job->painter.end();
    m_job.reset();
}

// ------------------------------------------------------------------ PDF

struct PdfWaybillTarget::Writer {
    QPdfWriter writer;
    QPainter painter;
    bool failed = false;

    explicit Writer(const QString& fileName)
        : writer(fileName)
    {
    }
};

PdfWaybillTarget::PdfWaybillTarget(const QString& fileName, int dotsPerInch)
    : m_writer(std::make_unique<Writer>(fileName))
{
    keepPageBuffersInHeap();
    m_writer->writer.setResolution(dotsPerInch);
    m_writer->writer.setCreator(QStringLiteral("青舟快递单打印系统"));
    m_writer->writer.setTitle(QStringLiteral("快递单"));
}

PdfWaybillTarget::~PdfWaybillTarget()
{
    finish();
}

QPainter* PdfWaybillTarget::beginPage(const QSizeF& paperMm)
{
    Writer& w = *m_writer;
    if (w.failed)
        return nullptr;
    // The page size given before a new page is that page's own.
    if (!w.writer.setPageSize(exactPageSize(paperMm)))
        throw PrinterSetupError();
    w.writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    const bool started = m_pages == 0 ? w.painter.begin(&w.writer) : w.writer.newPage();
    if (!started) {
        w.failed = true;
        return nullptr;
    }
    ++m_pages;
    return &w.painter;
}

bool PdfWaybillTarget::endPage()
{
    return !m_writer->failed;
}

void PdfWaybillTarget::abandonPage()
{
    // A page once begun stays in the file; the proof keeps what was drawn.
}

bool PdfWaybillTarget::finish()
{
    Writer& w = *m_writer;
    if (w.painter.isActive() && !w.painter.end())
        w.failed = true;
    return m_pages > 0 && !w.failed;
}

// ------------------------------------------------------------------ one waybill

QHash<QString, QString> readCompanyValues(Database& db)
{
    QHash<QString, QString> values;
    const auto set = OpenSql(db, QStringLiteral("SELECT  *  FROM  SYS_COMPANY_TABLE"));
    if (set->first()) {
        for (int column = 0; column < set->columnCount(); ++column)
            values.insert(set->columnName(column).toUpper(), set->text(column));
    }
    return values;
}

bool printWaybillPage(WaybillTarget& target, const QList<LayoutRow>& rows, const WaybillSource& source)
{
    const QSizeF paper = waybillPaperMm(source.courier.width, source.courier.height, source.courier.bottom);
    QPainter* painter = target.beginPage(paper);
    if (!painter)
        return false;
    try {
        const PrinterScale scale = scaleOf(*painter->device());
        WaybillRendering rendering = printerRendering(scale, source.courier, pageDots(paper, scale));
        if (target.isProof())
            rendering.formPicture = source.formPicture;
        renderWaybill(*painter, rows, source.values, rendering);
    } catch (...) {
        target.abandonPage();
        throw;
    }
    return target.endPage();
}

bool printOneWaybill(WaybillTarget& target, Database& db, TQZQuery& records, const WaybillSource& source)
{
    const QList<LayoutRow> rows = loadLayoutRows(db, source.courier.fastId);
    if (!printWaybillPage(target, rows, source))
        return false;
    if (!target.isProof())
        records.VerifyRecord(kPrintedText);
    return true;
}

bool printersInstalled()
{
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        ShowWarningMessage(QStringLiteral("没有安装打印机"));
        return false;
    }
    return true;
}

bool defaultPrinterReady()
{
    if (!printersInstalled())
        return false;
    if (QPrinterInfo::defaultPrinter().isNull()) {
        ShowWarningMessage(QStringLiteral("没有默认的打印机，不能打印"));
        return false;
    }
    return true;
}

bool confirmPrintingStatus(const QString& status)
{
    if (status.trimmed() != kPrintedText)
        return true;
    return AskQuestion(QStringLiteral("该快递单的打单状态是 已打单，是否打印"));
}

} // namespace qz
