// The designer's model on a 96-dpi screen (3.84 pixels per millimetre):
// where labels are placed, added and dragged to, and what is stored back.

#include "waybill/LayoutDesign.h"

#include <gtest/gtest.h>

namespace qz {

namespace {

const ScreenScale k96Dpi = screenScaleFromDpi(96, 96);
// 220 × 3.84 = 844.8, which rounds to 845; 120 × 3.84 = 460.8, which rounds to 461.
const QSize kPanel(845, 461); // 220 × 120 mm

// Builds a layout row with the given left, top and font size in millimetres. The field, display
// name and font family are fixed.
LayoutRow row(double left, double top, double fontSize = 10, const char* id = "2403051200001")
{
    LayoutRow r;
    r.recordId = QString::fromLatin1(id);
    r.fieldName = QStringLiteral("CLIENT_NAME");
    r.displayName = QStringLiteral("收件人");
    r.fontName = QStringLiteral("仿宋_GB2312");
    r.fontSize = fontSize;
    r.left = left;
    r.top = top;
    return r;
}

TEST(LayoutDesign, PlacesStoredMillimetresAtScreenPixelsAndStoresThemBack)
{
    LayoutDesign design(k96Dpi);
    design.start();
    // left 52 × 3.84 = 199.68, which rounds to 200; this is the x of the position checked below.
    const int slot = design.place(row(52, 30), kPanel);
    ASSERT_EQ(slot, 0);
    EXPECT_EQ(design.slot(slot).position, QPoint(200, 115)); // round(30 × 3.84) = 115
    EXPECT_EQ(design.slot(slot).look, LabelLook::Normal);
    const auto stored = design.stored(slot);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->left, 52);
    EXPECT_EQ(stored->top, 30);
}

TEST(LayoutDesign, ADragMovesTheLabelByTheCursorsWayAndStoresWholeMillimetres)
{
    LayoutDesign design(k96Dpi);
    design.start();
    const int slot = design.place(row(52, 30), kPanel);
    // The grab point (210, 120) lies 10 and 5 pixels inside the label at (200, 115). Only the
    // cursor's movement from the grab point counts.
    design.beginDrag(slot, QPoint(210, 120));
    EXPECT_EQ(design.selected(), slot);
    design.dragTo(QPoint(260, 120));
    design.dragTo(QPoint(310, 120));
    ASSERT_TRUE(design.drag());
    // Two moves take the cursor 100 pixels right of the grab point. The drag frame is offset by
    // that amount while the label itself stays put.
    EXPECT_EQ(design.drag()->frame(QRect(200, 115, 60, 14)), QRect(300, 115, 60, 14));
    EXPECT_EQ(design.slot(slot).position, QPoint(200, 115)) << "the label moves only on release";
    EXPECT_EQ(design.endDrag(), slot);
    EXPECT_FALSE(design.drag());
    EXPECT_EQ(design.slot(slot).position, QPoint(300, 115));
    EXPECT_EQ(design.stored(slot)->left, 78); // round(300 ÷ 3.84)
    // The top is unchanged at 115 pixels; 115 ÷ 3.84 = 29.95, which rounds to 30.
    EXPECT_EQ(design.stored(slot)->top, 30);
}

TEST(LayoutDesign, AddedFieldsCascadeFromFortyAndRestartAtThirtyPastThreeHundred)
{
    LayoutDesign design(k96Dpi);
    design.start();
    EXPECT_EQ(design.nextAddedPosition(), QPoint(40, 40));
    // 40 ÷ 3.84 = 10.42, which rounds to 10 mm on both axes.
    EXPECT_EQ(design.storedLeft(40), 10);
    EXPECT_EQ(design.storedTop(40), 10);
    // A 12-character prefix plus the counter gives 13 characters; the first counter after start()
    // is 1.
    const QString id = LayoutDesign::addedRecordId(QStringLiteral("240305120000"), design.nextCounter());
    EXPECT_EQ(id.size(), 13);
    EXPECT_TRUE(id.endsWith(QLatin1Char('1')));
    QPoint p;
    // The positions step by 20 pixels: the nth added field lands at 40 + 20(n - 1), so the
    // fourteenth is at 300. The fifteenth would be at 320, so it restarts at 30 and the next is at
    // 50.
    for (int added = 2; added <= 15; ++added)
        p = design.nextAddedPosition();
    EXPECT_EQ(p, QPoint(30, 30)) << "the fifteenth would reach 320";
    EXPECT_EQ(design.nextAddedPosition(), QPoint(50, 50));
}

TEST(LayoutDesign, TheFieldCounterRunsToNinetyNineThenZero)
{
    LayoutDesign design(k96Dpi);
    design.start();
    int counter = 0;
    // The counter starts at 1 after start(), so 99 calls end at 99, and the hundredth call wraps
    // to 0.
    for (int i = 0; i < 99; ++i)
        counter = design.nextCounter();
    EXPECT_EQ(counter, 99);
    EXPECT_EQ(design.nextCounter(), 0);
    EXPECT_EQ(design.nextCounter(), 1);
    design.start();
    EXPECT_EQ(design.nextCounter(), 1) << "a new showing counts afresh";
}

TEST(LayoutDesign, LabelSizesAreOnePointUnderThePrintedOnesAndStoredBack)
{
    struct Case {
        double stored;
        int label;
        int storedBack;
    };
    // Sizes of 5 and 12 show one point smaller and store back one point larger. A stored size of 4
    // or 0 shows as 8 and stores back as 9.
    for (const Case c : {Case{12, 11, 12}, Case{4, 8, 9}, Case{5, 4, 5}, Case{0, 8, 9}}) {
        LayoutDesign design(k96Dpi);
        const int slot = design.place(row(10, 10, c.stored), kPanel);
        EXPECT_EQ(design.slot(slot).fontSize, c.label) << c.stored;
        EXPECT_EQ(design.stored(slot)->fontSize, c.storedBack) << c.stored;
    }
    LayoutDesign design(k96Dpi);
    const int slot = design.place(row(10, 10, 12), kPanel);
    // setFont takes the label's size, 13, and stores 14, one point more.
    design.setFont(slot, QStringLiteral("黑体"), 13); // chose 14 in the font dialog
    EXPECT_EQ(design.stored(slot)->fontSize, 14);
    EXPECT_EQ(design.stored(slot)->fontName, QStringLiteral("黑体"));
}

// The font dialog answers the stand-in it offered for a family the system
// lacks when only the size was changed; the row keeps the name it had.
TEST(LayoutDesign, AFontFamilyIsStoredOnlyWhenThePersonPickedAnother)
{
    struct Case {
        const char *stored, *offered, *chosen, *kept;
    };
    const Case cases[] = {
        {"仿宋_GB2312", "Sans Serif", "Sans Serif", "仿宋_GB2312"},
        {"仿宋_GB2312", "Sans Serif", "仿宋_GB2312", "仿宋_GB2312"},
        {"仿宋_GB2312", "Sans Serif", "Noto Sans CJK SC", "Noto Sans CJK SC"},
        {"黑体", "黑体", "黑体", "黑体"},
        {"", "DejaVu Sans", "DejaVu Sans", "DejaVu Sans"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LayoutDesign::keptFontFamily(QString::fromUtf8(c.stored), QString::fromUtf8(c.offered),
                                               QString::fromUtf8(c.chosen)),
                  QString::fromUtf8(c.kept))
            << c.chosen;
}

// Rows off the form are shown where they can be reached again: at the next
// cascade position of the axis they are off on; their stored place stays.
TEST(LayoutDesign, RowsOffTheFormAreShownAtTheNextCascadePosition)
{
    struct Case {
        const char* what;
        double left, top;
        QPoint first, second;
    };
    // The on-form axis is placed from its millimetres: 10 × 3.84 = 38.4, which rounds to 38. The
    // off axis takes cascade positions 40, then 60. 230 mm passes the 220 mm panel and 125 mm
    // passes its 120 mm height.
    const Case cases[] = {
        {"negative top", 10, -5, QPoint(38, 40), QPoint(38, 60)},
        {"negative left", -3, 10, QPoint(40, 38), QPoint(60, 38)},
        {"past the right edge", 230, 10, QPoint(40, 38), QPoint(60, 38)},
        {"past the bottom edge", 10, 125, QPoint(38, 40), QPoint(38, 60)},
    };
    for (const Case& c : cases) {
        LayoutDesign design(k96Dpi);
        design.start();
        EXPECT_EQ(design.slot(design.place(row(c.left, c.top), kPanel)).position, c.first) << c.what;
        EXPECT_EQ(design.slot(design.place(row(c.left, c.top), kPanel)).position, c.second) << c.what;
    }
    LayoutDesign design(k96Dpi);
    design.start();
    for (int i = 0; i < 14; ++i)
        design.place(row(10, -1), kPanel);
    // The fourteenth off-form row sits at 40 + 13 × 20 = 300.
    EXPECT_EQ(design.slot(13).position.y(), 300);
    // Unlike added fields, which restart at 30, off-form rows restart at 20.
    EXPECT_EQ(design.slot(design.place(row(10, -1), kPanel)).position.y(), 20) << "past 300 the cascade restarts at 20";
}

TEST(LayoutDesign, TwentySlotsAtMostAndAFreedOneIsTakenFirst)
{
    LayoutDesign design(k96Dpi);
    // Only 20 slots exist, so the last 5 of these 25 placements return -1 and are dropped.
    for (int i = 0; i < 25; ++i)
        design.place(row(10 + i, 10), kPanel);
    EXPECT_EQ(design.placedCount(), 20);
    EXPECT_EQ(design.firstFreeSlot(), -1);
    EXPECT_EQ(design.place(row(1, 1), kPanel), -1);
    design.release(7);
    EXPECT_EQ(design.firstFreeSlot(), 7);
    // A freed slot is reused before any failure: slot 7 is taken again.
    EXPECT_EQ(design.place(row(1, 1), kPanel), 7);
    design.clearSlots();
    EXPECT_EQ(design.placedCount(), 0);
    // clearSlots frees every slot, so stored() returns an empty value for slot 0.
    EXPECT_FALSE(design.stored(0)) << "a free slot has nothing to save";
}

TEST(LayoutDesign, OneLabelIsRedAtMostAndHoveringTouchesOnlyGreenOnes)
{
    LayoutDesign design(k96Dpi);
    for (int i = 0; i < 3; ++i)
        design.place(row(10 * (i + 1), 10), kPanel);
    // No label is selected until select() is called.
    EXPECT_EQ(design.selected(), -1);
    design.hover(1, true);
    EXPECT_EQ(design.slot(1).look, LabelLook::Hovered);
    design.select(2);
    EXPECT_EQ(design.slot(1).look, LabelLook::Normal) << "selecting makes every other label green";
    design.hover(2, true);
    EXPECT_EQ(design.slot(2).look, LabelLook::Selected) << "a red label stays red under the mouse";
    design.hover(2, false);
    EXPECT_EQ(design.slot(2).look, LabelLook::Selected);
    design.select(0);
    EXPECT_EQ(design.selected(), 0);
    EXPECT_EQ(design.slot(2).look, LabelLook::Normal);
    design.hover(5, true);
    // Slot 5 was never placed, so hovering over it leaves it Free.
    EXPECT_EQ(design.slot(5).look, LabelLook::Free) << "a free slot never shows";
}

} // namespace

} // namespace qz
