#pragma once

#include <QPageLayout>
#include <QPageSize>
#include <QString>

class QPainter;

namespace qz {

// A report that the print preview shows and prints. Its pages are counted
// before the first one is shown, and each page paints itself on any device:
// the preview's pages, a printer, a PDF file.
class PreviewReport {
public:
    virtual ~PreviewReport() = default;

    // The report's title; the preview's export names its worksheet with it.
    virtual QString title() const = 0;
    virtual QPageSize pageSize() const = 0;
    virtual QPageLayout::Orientation orientation() const = 0;

    // Lays the report out and answers its number of pages (at least 1).
    virtual int pageCount() = 0;

    // Paints page `page` (0-based, below pageCount()). The painter is open on
    // a device whose page is the whole sheet of paper, untransformed: the
    // report places its texts in millimetres from the paper's top-left corner
    // through the device's resolution (common/Units.h), and sizes its fonts
    // in points, which Qt renders at the device's resolution.
    virtual void paintPage(QPainter& painter, int page) = 0;
};

} // namespace qz
