/*
 * Fits a printer to a report and paints the report on it one sheet per page; the preview and the
 * real printer both go through printReport.
 */
#include "exchange/ReportPrinting.h"

#include "exchange/PreviewReport.h"

#include <QMarginsF>
#include <QPainter>
#include <QPrinter>

namespace qz {

void fitPrinterToReport(PreviewReport& report, QPrinter& printer)
{
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(report.pageSize(), report.orientation(), QMarginsF(0, 0, 0, 0)));
}

bool printReport(PreviewReport& report, QPrinter& printer)
{
    // Counted before painting starts, since pageCount lays the report out.
    const int pages = report.pageCount();
    fitPrinterToReport(report, printer);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    for (int page = 0; page < pages; ++page) {
        // A refused page ends the painter before returning false.
        if (page > 0 && !printer.newPage()) {
            painter.end();
            return false;
        }
        report.paintPage(painter, page);
    }
    return painter.end();
}

} // namespace qz
