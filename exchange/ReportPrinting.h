#pragma once

class QPrinter;

namespace qz {

class PreviewReport;

// Gives the printer the report's paper and orientation, with the whole
// sheet as the page, as the report's painting expects.
void fitPrinterToReport(PreviewReport& report, QPrinter& printer);

// Paints every page of the report onto the printer, one sheet each: the
// printer itself, a PDF file, or the preview's pages. False when the
// printer could not be opened or refused a page.
bool printReport(PreviewReport& report, QPrinter& printer);

} // namespace qz
