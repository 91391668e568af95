/*
 * Computes where a child window is placed over the main window and whether showing it makes it
 * stay-on-top. Both are plain functions of sizes, a tag and flags, with no widget access.
 */
#include "forms/ChildPlacement.h"

namespace qz {

namespace {

constexpr int kFullScreenTag = 10;
constexpr int kMaxTop = 90;
constexpr int kMinLeft = 2;

// `twice` / 2 rounded to the nearest integer, a half to the even neighbour.
int halfRoundedToEven(int twice)
{
    // The floor of twice / 2, also for negative input: -3 gives -((3 + 1) / 2) = -2, the floor of
    // -1.5.
    const int floor = twice >= 0 ? twice / 2 : -((-twice + 1) / 2);
    if (twice % 2 == 0)
        return floor;
    return floor % 2 == 0 ? floor : floor + 1;
}

} // namespace

QPoint childWindowPosition(int mainWindowHeight, int mainClientWidth, QSize formSize, int formTag)
{
    if (formTag == kFullScreenTag)
        return {-4, -4};
    // Example: height 600 and form height 400 give 210, so 105, clamped to 90. Width 800 and form
    // width 301 give 497, so 248.5, which rounds to the even 248.
    int top = halfRoundedToEven(mainWindowHeight - formSize.height() + 10);
    int left = halfRoundedToEven(mainClientWidth - formSize.width() - 2);
    if (top > kMaxTop)
        top = kMaxTop;
    if (left < kMinLeft)
        left = kMinLeft;
    return {left, top};
}

bool makesStayOnTop(int mode, bool notTopShow, bool alreadyStayOnTop)
{
    return mode != 1 && !notTopShow && !alreadyStayOnTop;
}

} // namespace qz
