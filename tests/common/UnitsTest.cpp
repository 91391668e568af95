// Millimetres, printer dots and screen pixels: the known answers of the forms.

#include "common/Units.h"

#include <gtest/gtest.h>

namespace qz {

// Each value goes to the nearest integer, and an exact .5 goes to the even neighbour: 2.5 gives 2
// and -1.5 gives -2, while 2.5001 already gives 3.
TEST(Units, RoundsHalvesToTheEvenNeighbour)
{
    const struct {
        double value;
        int rounded;
    } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {2.4999, 2}, {2.5001, 3}, {-2.6, -3}, {7, 7}};
    for (const auto& c : cases)
        EXPECT_EQ(roundHalfEven(c.value), c.rounded) << c.value;
}

TEST(Units, ScreenUsesTwentyFivePixelsPerInchMillimetre)
{
    // 96 / 25 = 3.84 and 120 / 25 = 4.8 pixels per millimetre, so the divisor here is 25, not
    // 25.4.
    const ScreenScale s = screenScaleFromDpi(96, 120);
    EXPECT_DOUBLE_EQ(s.x, 3.84);
    EXPECT_DOUBLE_EQ(s.y, 4.8);
    EXPECT_EQ(screenX(Mm{220}, s).v, 845); // 844.8
    EXPECT_EQ(screenY(Mm{120}, s).v, 576);
    // A 2-mm form would be 8 pixels: shown 10.
    EXPECT_EQ(formWidthOnScreen(Mm{2}, s).v, 10);
    EXPECT_EQ(formHeightOnScreen(Mm{2}, s).v, 10);
    EXPECT_EQ(formWidthOnScreen(Mm{220}, s).v, 845);
    // Placed at 100 pixels: 26.04 mm, stored as 26.
    EXPECT_DOUBLE_EQ(storedMmFromScreenX(Pixels{100}, s).v, 26);
    EXPECT_DOUBLE_EQ(storedMmFromScreenY(Pixels{0}, ScreenScale{}).v, 0);
}

TEST(Units, PrinterUsesDotsPerInchOverTwentyFivePointFour)
{
    const PrinterScale at180 = printerScaleFromDpi(180, 180);
    EXPECT_EQ(printerX(Mm{7}, at180).v, 50);     // 49.6
    EXPECT_EQ(printerY(Mm{-2}, at180).v, -14);   // -14.17
    const PrinterScale at300 = printerScaleFromDpi(300, 300);
    // Each coordinate is rounded on its own: 20 mm is 236.2 → 236 and 2 mm is 23.6 → 24, for a
    // total of 260.
    EXPECT_EQ(printerX(Mm{20}, at300).v + printerX(Mm{2}, at300).v, 260);
    // 354.33 → 354 plus -11.81 → -12 gives 342, whereas 29 mm in one call would be 342.52 → 343.
    EXPECT_EQ(printerY(Mm{30}, at300).v + printerY(Mm{-1}, at300).v, 342);
}

TEST(Units, FontSizesOfPrinterPreviewAndDesigner)
{
    // Stored 0 and 4 give the same 9, 9, 8 triple, stored 5 keeps 5 on the printer but shows 9 in
    // preview, and from 6 up the designer label is one below the printer size.
    const struct {
        double stored;
        int printer, preview, designer;
    } cases[] = {
        {4, 9, 9, 8}, {5, 5, 9, 4}, {6, 6, 5, 5}, {10, 10, 9, 9}, {0, 9, 9, 8}, {12, 12, 11, 11},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(printerFontSize(c.stored), c.printer) << c.stored;
        EXPECT_EQ(previewFontSize(c.stored), c.preview) << c.stored;
        EXPECT_EQ(designerLabelFontSize(c.stored), c.designer) << c.stored;
    }
    // Designer 9 maps back to stored 10, the reverse of the 10 → 9 row above.
    EXPECT_EQ(storedFontSizeFromDesigner(9), 10);
}

TEST(Units, BytesPerLineCountChineseCharactersTwice)
{
    const struct {
        double chars;
        int bytes;
    } cases[] = {{0, 10}, {3, 10}, {4.9, 10}, {5, 10}, {12, 24}, {25, 50}, {12.5, 24}, {13.5, 28}};
    for (const auto& c : cases)
        EXPECT_EQ(bytesPerLine(c.chars), c.bytes) << c.chars;
}

TEST(Units, PaperIsTheFormPlusTheBottomAdjustmentInMillimetres)
{
    // A form of 10 by 10 mm or less falls back to 220 by 120; the bottom adjustment is added to
    // the height, and 12 − 8 = 4 is raised to 10.
    const struct {
        double width, height, bottom;
        QSizeF paper;
    } cases[] = {
        {220, 120, 0, {220, 120}},
        {230, 127, 5, {230, 132}},
        {220, 120, -2, {220, 118}},
        {0, 0, 0, {220, 120}},    // unset sizes print as the window shows them
        {10, 10, 0, {220, 120}},
        {10.5, 11, 0, {10.5, 11}},
        {50, 12, -8, {50, 10}},   // no side under 10 mm
    };
    for (const auto& c : cases)
        EXPECT_EQ(waybillPaperMm(c.width, c.height, c.bottom), c.paper) << c.width << " " << c.height;
}

} // namespace qz
