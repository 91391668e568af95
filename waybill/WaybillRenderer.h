#pragma once

#include "common/Units.h"
#include "waybill/WaybillLayout.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QSizeF>

class QImage;
class QPainter;

namespace qz {

// Where a waybill's values come from: the shipment record and the sender
// company row, each a column name → display text lookup (empty for a column
// the row does not have).
struct WaybillValues {
    FieldTextLookup record;
    FieldTextLookup company;
};

// Reads the query's current record at the time of each lookup; the query must outlive it.
FieldTextLookup lookupInQuery(const TQZQuery& query);
FieldTextLookup lookupInRow(const QHash<QString, QString>& row);

enum class WaybillFonts { Printer, Preview };

// How a waybill is put onto one device.
struct WaybillRendering {
    DeviceScale scale;
    // Device units added to every field (the courier's print offsets).
    int offsetLeft = 0;
    int offsetTop = 0;
    // The device's drawable size: text rectangles end at its right and bottom edges.
    QSizeF page;
    QColor color = Qt::black;
    WaybillFonts fonts = WaybillFonts::Printer;
    // The scanned form, stretched over the form's size beneath the fields;
    // null draws none (the printer fills a pre-printed form).
    const QImage* formPicture = nullptr;
    QSizeF formMm;
};

// The printer: black, printer font sizes, the courier's offsets in dots.
WaybillRendering printerRendering(PrinterScale scale, const CourierNumbers& courier, const QSizeF& pageDots);
// The screen view: red, one point smaller, no offsets (they calibrate the
// printer only), over an overlay of `viewPixels`.
WaybillRendering screenRendering(ScreenScale scale, const QSizeF& viewPixels);

// Draws every layout row's value at its place, in the order given.
void renderWaybill(QPainter& painter, const QList<LayoutRow>& rows, const WaybillValues& values,
                   const WaybillRendering& rendering);

} // namespace qz
