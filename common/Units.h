#pragma once

#include <QSizeF>

namespace qz {

// The three measuring spaces of a waybill: form millimetres (layouts,
// courier sizes), printer dots and screen pixels. Each is its own type so
// that a value cannot slip from one space into another unconverted; every
// conversion between them lives in this header.

struct Mm {
    double v = 0;
};

struct Dots {
    int v = 0;
};

struct Pixels {
    int v = 0;
};

// Rounds to the nearest whole number, a half to the even neighbour.
int roundHalfEven(double value);

// Screen pixels per millimetre. The forms were laid out with 25, not 25.4,
// logical pixels per inch-millimetre, so every stored layout depends on it.
struct ScreenScale {
    double x = 0;
    double y = 0;
};
ScreenScale screenScaleFromDpi(double logicalDpiX, double logicalDpiY);
// The scale the main window fixed at start-up (PixelsPerMmX/Y).
ScreenScale runWideScreenScale();

// Printer dots per millimetre: the printer's dots per inch ÷ 25.4.
struct PrinterScale {
    double x = 0;
    double y = 0;
};
PrinterScale printerScaleFromDpi(double dpiX, double dpiY);

// Device units per millimetre of whatever a waybill is drawn on: the
// printer's dots or the screen's pixels, each from its own scale.
struct DeviceScale {
    double x = 0;
    double y = 0;
};
DeviceScale deviceScale(PrinterScale scale);
DeviceScale deviceScale(ScreenScale scale);
int deviceX(Mm mm, DeviceScale scale);
int deviceY(Mm mm, DeviceScale scale);

Dots printerX(Mm mm, PrinterScale scale);
Dots printerY(Mm mm, PrinterScale scale);
Pixels screenX(Mm mm, ScreenScale scale);
Pixels screenY(Mm mm, ScreenScale scale);

// The form's size on screen; a form that would come out 10 pixels or
// smaller is still shown 10 pixels wide or high, so it stays visible.
Pixels formWidthOnScreen(Mm width, ScreenScale scale);
Pixels formHeightOnScreen(Mm height, ScreenScale scale);

// A position placed on screen is stored as whole millimetres.
Mm storedMmFromScreenX(Pixels x, ScreenScale scale);
Mm storedMmFromScreenY(Pixels y, ScreenScale scale);

// Font sizes in points. A layout row's size is the printed size; sizes
// under 5 points are unreadable on a form and print at 9. The screen views
// show one point smaller; the designer's labels likewise but fall back to 8,
// and the designer stores its label's size plus one.
int printerFontSize(double fieldFontSize);
int previewFontSize(double fieldFontSize);
int designerLabelFontSize(double fieldFontSize);
int storedFontSizeFromDesigner(int labelFontSize);

// Bytes per printed line of a layout row: its characters per line count
// Chinese characters, two bytes each; under 5 it allows 10 bytes.
int bytesPerLine(double fieldFontNumber);

// A stored form size of 10 mm or less is an unset one: it is shown, and
// printed, as the standard form of 220 × 120 mm.
inline constexpr double kUnsetFormSide = 10;
double effectiveFormWidth(double storedWidth);
double effectiveFormHeight(double storedHeight);

// The paper of one waybill in millimetres: the form's width by its height
// plus the bottom adjustment (continuous forms feed by the paper length).
// No side comes out under 10 mm.
QSizeF waybillPaperMm(double storedWidth, double storedHeight, double bottom);

} // namespace qz
