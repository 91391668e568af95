#include "waybill/WaybillRenderer.h"

#include "common/GbText.h"
#include "common/QZNumberUnit.h"
#include "data/QZQueryUnit.h"
#include "waybill/LineBreaking.h"

#include <QFont>
#include <QImage>
#include <QPainter>

namespace qz {

namespace {

constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

// Draws into the rectangle from (x, y) to the page's right and bottom edges;
// a field placed beyond them has no room and shows nothing.
void drawFieldText(QPainter& painter, int x, int y, const QString& text, const QSizeF& page)
{
    const QRectF rect(x, y, page.width() - x, page.height() - y);
    if (text.isEmpty() || rect.width() <= 0 || rect.height() <= 0)
        return;
    painter.drawText(rect, kTextFlags, text);
}

QString valueOf(const LayoutRow& row, const WaybillValues& values)
{
    const FieldTextLookup& lookup = row.fromCompany() ? values.company : values.record;
    return lookup ? lookup(row.fieldName) : QString();
}

// The boxes' pitch of a postcode field in millimetres: the record's own for
// the receiver's postcode, the company's for the sender's.
double postcodePitchMm(const LayoutRow& row, const WaybillValues& values)
{
    const bool company = row.fieldName == kCompanyPostcodeField;
    const FieldTextLookup& lookup = company ? values.company : values.record;
    if (!lookup)
        return 0;
    return TextToNumber(lookup(company ? kCompanyPostcodeWidthField : kClientPostcodeWidthField));
}

// Postcode digits stand one per box; the first box is one pitch right of
// the field's position, as the forms were measured.
void drawPostcode(QPainter& painter, int x, int y, const QString& value, int pitch, const QSizeF& page)
{
    int k = 1;
    for (qsizetype i = 0; i < value.size(); ++i, ++k) {
        const bool pair = value.at(i).isHighSurrogate() && i + 1 < value.size();
        drawFieldText(painter, x + k * pitch, y, value.mid(i, pair ? 2 : 1), page);
        if (pair)
            ++i;
    }
}

QFont fieldFont(const LayoutRow& row, WaybillFonts fonts)
{
    QFont font;
    if (!row.fontName.isEmpty())
        font.setFamily(row.fontName);
    font.setPointSize(fonts == WaybillFonts::Printer ? printerFontSize(row.fontSize)
                                                     : previewFontSize(row.fontSize));
    return font;
}

void drawRow(QPainter& painter, const LayoutRow& row, const WaybillValues& values, const WaybillRendering& r)
{
    const int x = deviceX(Mm{row.left}, r.scale) + r.offsetLeft;
    const int y = deviceY(Mm{row.top}, r.scale) + r.offsetTop;
    const QString value = valueOf(row, values);
    painter.setFont(fieldFont(row, r.fonts));
    if (row.isPostcode()) {
        if (!value.isEmpty())
            drawPostcode(painter, x, y, value, deviceX(Mm{postcodePitchMm(row, values)}, r.scale), r.page);
        return;
    }
    const int n = bytesPerLine(row.fontNumber);
    const QString text = gbByteLength(value) > n ? breakIntoLines(value, n).join(QLatin1Char('\n')) : value;
    drawFieldText(painter, x, y, text, r.page);
}

} // namespace

FieldTextLookup lookupInQuery(const TQZQuery& query)
{
    return [&query](const QString& column) {
        if (!query.isOpen() || query.recNo() < 0 || !query.hasField(column))
            return QString();
        return query.fieldText(column);
    };
}

FieldTextLookup lookupInRow(const QHash<QString, QString>& row)
{
    // A copy: the row is shared, not duplicated, and cannot go away underneath.
    return [row](const QString& column) { return row.value(column); };
}

WaybillRendering printerRendering(PrinterScale scale, const CourierNumbers& courier, const QSizeF& pageDots)
{
    WaybillRendering r;
    r.scale = deviceScale(scale);
    r.offsetLeft = printerX(Mm{courier.left}, scale).v;
    r.offsetTop = printerY(Mm{courier.top}, scale).v;
    r.page = pageDots;
    r.color = Qt::black;
    r.fonts = WaybillFonts::Printer;
    r.formMm = QSizeF(effectiveFormWidth(courier.width), effectiveFormHeight(courier.height));
    return r;
}

WaybillRendering screenRendering(ScreenScale scale, const QSizeF& viewPixels)
{
    WaybillRendering r;
    r.scale = deviceScale(scale);
    r.page = viewPixels;
    r.color = Qt::red;
    r.fonts = WaybillFonts::Preview;
    return r;
}

void renderWaybill(QPainter& painter, const QList<LayoutRow>& rows, const WaybillValues& values,
                   const WaybillRendering& rendering)
{
    // The painter is handed back as it came, also when a value cannot be read.
    struct SavedState {
        QPainter& p;
        explicit SavedState(QPainter& painter) : p(painter) { p.save(); }
        ~SavedState() { p.restore(); }
    } saved(painter);
    if (rendering.formPicture && !rendering.formPicture->isNull()) {
        const QRectF form(0, 0, deviceX(Mm{rendering.formMm.width()}, rendering.scale),
                          deviceY(Mm{rendering.formMm.height()}, rendering.scale));
        painter.drawImage(form, *rendering.formPicture);
    }
    painter.setPen(rendering.color);
    for (const LayoutRow& row : rows)
        drawRow(painter, row, values, rendering);
}

} // namespace qz
