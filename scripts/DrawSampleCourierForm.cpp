// Draws the form picture of the sample courier "示例快递" (230 × 127 mm):
// a plain waybill of boxes and captions, no company's marks. Its captions
// stand left of where the sample layout prints each value.
//
//   bash scripts/draw-sample-courier.sh   # writes resources/sample-courier.jpg

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

namespace {

// Each millimetre becomes 8 pixels, so the 230 × 127 mm form is drawn as an 1840 × 1016 pixel
// picture.
constexpr double kPixelsPerMm = 8;
constexpr double kWidthMm = 230;
constexpr double kHeightMm = 127;

// Converts a rectangle given in millimetres into pixels; with zero width and height it also
// supplies a point through topLeft().
QRectF mm(double left, double top, double width, double height)
{
    return {left * kPixelsPerMm, top * kPixelsPerMm, width * kPixelsPerMm, height * kPixelsPerMm};
}

// The font size is given in millimetres and truncated to whole pixels, e.g. the default 3.2 mm
// gives 25 pixels; the text box is 60 mm wide and 1.6 font heights tall.
void caption(QPainter& p, double left, double top, const QString& text, double sizeMm = 3.2)
{
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(int(sizeMm * kPixelsPerMm));
    p.setFont(font);
    p.drawText(mm(left, top, 60, sizeMm * 1.6), Qt::AlignLeft | Qt::AlignTop, text);
}

// Boxes for six postcode digits; digit k stands k pitches right of `left`.
void postcodeBoxes(QPainter& p, double left, double top, double pitch)
{
    // k starts at 1, so the first box lies one pitch right of left; each box is nudged 0.8 mm up
    // and left and is 5.5 mm tall.
    for (int k = 1; k <= 6; ++k)
        p.drawRect(mm(left + k * pitch - 0.8, top - 0.8, pitch, 5.5));
}

// Draws a 110 × 92 mm panel from 16 mm down, with a shaded title strip, four captions each
// underlined 6 mm below, and a postcode row at 70 mm.
void halfSection(QPainter& p, double x, const QString& title, const QStringList& captions, double postcodeLeft,
                 double pitch)
{
    p.fillRect(mm(x, 16, 110, 6), QColor(225, 236, 248));
    caption(p, x + 2, 16.8, title, 3.6);
    p.drawRect(mm(x, 16, 110, 92));
    const double rows[] = {24, 33, 42, 60};
    for (int i = 0; i < 4; ++i) {
        caption(p, x + 2, rows[i], captions.at(i));
        p.drawLine(mm(x + 2, rows[i] + 6, 0, 0).topLeft(), mm(x + 108, rows[i] + 6, 0, 0).topLeft());
    }
    // A second underline between the address row at 42 mm and the phone row at 60 mm.
    p.drawLine(mm(x + 2, 51 + 6, 0, 0).topLeft(), mm(x + 108, 51 + 6, 0, 0).topLeft());
    caption(p, x + 2, 70, QStringLiteral("邮编"));
    postcodeBoxes(p, postcodeLeft, 70, pitch);
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    // The first argument names the output file; without it the picture goes into the working
    // directory.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("sample-courier.jpg");
    QImage form(int(kWidthMm * kPixelsPerMm), int(kHeightMm * kPixelsPerMm), QImage::Format_RGB32);
    form.fill(QColor(252, 250, 240));
    QPainter p(&form);
    p.setRenderHint(QPainter::Antialiasing);
    // The pen is 0.35 mm wide, in pixels.
    p.setPen(QPen(QColor(30, 70, 140), 0.35 * kPixelsPerMm));
    p.drawRect(mm(2, 2, kWidthMm - 4, kHeightMm - 4));

    caption(p, 6, 5, QStringLiteral("示例快递  快递运单"), 6);
    caption(p, 128, 6, QStringLiteral("单号"));
    p.drawRect(mm(140, 4.5, 82, 8));

    // The sender half starts 5 mm in and the receiver half 117 mm in; their postcode boxes differ
    // in start and pitch, 5 mm here and 3 mm below.
    halfSection(p, 5, QStringLiteral("寄件人"),
                {QStringLiteral("寄件人"), QStringLiteral("单位"), QStringLiteral("地址"), QStringLiteral("电话")},
                25, 5);
    halfSection(p, 117, QStringLiteral("收件人"),
                {QStringLiteral("收件人"), QStringLiteral("单位"), QStringLiteral("地址"), QStringLiteral("手机")},
                142, 3);
    // A further phone caption in the receiver half, on the same row as its mobile caption.
    caption(p, 178, 60, QStringLiteral("电话"));

    caption(p, 7, 83, QStringLiteral("物品名称"));
    p.drawLine(mm(25, 89, 0, 0).topLeft(), mm(112, 89, 0, 0).topLeft());
    caption(p, 119, 83, QStringLiteral("收件人签名"));
    caption(p, 119, 96, QStringLiteral("日期        年      月      日"));
    caption(p, 7, 96, QStringLiteral("备注"));
    p.drawLine(mm(25, 102, 0, 0).topLeft(), mm(112, 102, 0, 0).topLeft());
    caption(p, 6, 112, QStringLiteral("此联为示例，请按实际快递单修改版面"), 3);
    p.end();
    // Exits with 1 when the JPEG, at quality 85, cannot be written.
    return form.save(out, "JPG", 85) ? 0 : 1;
}
