/*
 * Converts between form millimetres, printer dots and screen pixels, rounding every result half to
 * even. It also derives font sizes, bytes per line and paper sizes for waybill layouts. Screen
 * scales divide logical dots per inch by 25 and printer scales by 25.4; the run-wide screen scale
 * is read back from the values start-up stored.
 */
#include "common/Units.h"

#include "common/RunWideValues.h"

#include <algorithm>
#include <cmath>

namespace qz {

namespace {
constexpr double kScreenPixelsPerInchToMm = 25.0;
constexpr double kMmPerInch = 25.4;
constexpr int kSmallestScreenSide = 10;
constexpr double kStandardFormWidth = 220;
constexpr double kStandardFormHeight = 120;
constexpr double kSmallestPaperSide = 10;
constexpr int kSmallestFontSize = 5;
constexpr int kFallbackFontSize = 9;
constexpr int kFallbackLabelSize = 8;
constexpr double kSmallestCharsPerLine = 5;
constexpr int kFallbackBytesPerLine = 10;

// A zero or negative scale yields 0 mm instead of being divided by; otherwise 97 pixels at scale 4
// is 24.25, stored as 24 mm.
Mm storedFromScreen(Pixels p, double scale)
{
    if (scale <= 0)
        return Mm{0};
    return Mm{double(roundHalfEven(p.v / scale))};
}
} // namespace

int roundHalfEven(double value)
{
    const double floor = std::floor(value);
    const double fraction = value - floor;
    if (fraction > 0.5)
        return int(floor) + 1;
    if (fraction < 0.5)
        return int(floor);
    // Exactly halfway, an even floor is kept and an odd one rounds up, so 2.5 gives 2 and 3.5
    // gives 4; fmod keeps the sign, so -1.5 floors to -2, counts as even and gives -2.
    return std::fmod(floor, 2.0) == 0 ? int(floor) : int(floor) + 1;
}

ScreenScale screenScaleFromDpi(double logicalDpiX, double logicalDpiY)
{
    return {logicalDpiX / kScreenPixelsPerInchToMm, logicalDpiY / kScreenPixelsPerInchToMm};
}

ScreenScale runWideScreenScale()
{
    return {runWide().PixelsPerMmX, runWide().PixelsPerMmY};
}

PrinterScale printerScaleFromDpi(double dpiX, double dpiY)
{
    return {dpiX / kMmPerInch, dpiY / kMmPerInch};
}

DeviceScale deviceScale(PrinterScale scale)
{
    return {scale.x, scale.y};
}

DeviceScale deviceScale(ScreenScale scale)
{
    return {scale.x, scale.y};
}

int deviceX(Mm mm, DeviceScale scale)
{
    return roundHalfEven(mm.v * scale.x);
}

int deviceY(Mm mm, DeviceScale scale)
{
    return roundHalfEven(mm.v * scale.y);
}

Dots printerX(Mm mm, PrinterScale scale)
{
    return Dots{roundHalfEven(mm.v * scale.x)};
}

Dots printerY(Mm mm, PrinterScale scale)
{
    return Dots{roundHalfEven(mm.v * scale.y)};
}

Pixels screenX(Mm mm, ScreenScale scale)
{
    return Pixels{roundHalfEven(mm.v * scale.x)};
}

Pixels screenY(Mm mm, ScreenScale scale)
{
    return Pixels{roundHalfEven(mm.v * scale.y)};
}

Pixels formWidthOnScreen(Mm width, ScreenScale scale)
{
    return Pixels{std::max(kSmallestScreenSide, screenX(width, scale).v)};
}

Pixels formHeightOnScreen(Mm height, ScreenScale scale)
{
    return Pixels{std::max(kSmallestScreenSide, screenY(height, scale).v)};
}

Mm storedMmFromScreenX(Pixels x, ScreenScale scale)
{
    return storedFromScreen(x, scale.x);
}

Mm storedMmFromScreenY(Pixels y, ScreenScale scale)
{
    return storedFromScreen(y, scale.y);
}

int printerFontSize(double fieldFontSize)
{
    const int size = roundHalfEven(fieldFontSize);
    return size < kSmallestFontSize ? kFallbackFontSize : size;
}

int previewFontSize(double fieldFontSize)
{
    // The point is taken off before rounding: 10.5 becomes 9.5, which rounds to 10; a result under
    // 5 falls back to 9.
    const int size = roundHalfEven(fieldFontSize - 1);
    return size < kSmallestFontSize ? kFallbackFontSize : size;
}

int designerLabelFontSize(double fieldFontSize)
{
    const int size = roundHalfEven(fieldFontSize);
    // The fallback test uses the unreduced size, so a field of 5 points gets a label of 4, and
    // storedFontSizeFromDesigner adds that point back.
    return size < kSmallestFontSize ? kFallbackLabelSize : size - 1;
}

int storedFontSizeFromDesigner(int labelFontSize)
{
    return labelFontSize + 1;
}

int bytesPerLine(double fieldFontNumber)
{
    if (fieldFontNumber < kSmallestCharsPerLine)
        return kFallbackBytesPerLine;
    // Characters per line are rounded, then doubled for two-byte characters: 7.5 rounds to 8,
    // giving 16 bytes.
    return 2 * roundHalfEven(fieldFontNumber);
}

double effectiveFormWidth(double storedWidth)
{
    return storedWidth <= kUnsetFormSide ? kStandardFormWidth : storedWidth;
}

double effectiveFormHeight(double storedHeight)
{
    return storedHeight <= kUnsetFormSide ? kStandardFormHeight : storedHeight;
}

QSizeF waybillPaperMm(double storedWidth, double storedHeight, double bottom)
{
    const double width = effectiveFormWidth(storedWidth);
    // The bottom adjustment is added after the standard-size fallback, so a stored height of 0
    // with bottom 5 gives 125 mm; the 10 mm floor then applies to that sum.
    const double height = effectiveFormHeight(storedHeight) + bottom;
    return {std::max(kSmallestPaperSide, width), std::max(kSmallestPaperSide, height)};
}

} // namespace qz
