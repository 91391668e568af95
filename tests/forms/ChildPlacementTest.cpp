// Where a child window is placed over the main window and whether it stays
// on top: the rule alone, then forms shown offscreen. Window managers may
// move windows themselves; these check the requested geometry.

#include "forms/ChildPlacement.h"
#include "common/MessagePort.h"
#include "forms/QZChildUnit.h"
#include "forms/QZMainUnit.h"
#include "common/RecordingMessagePort.h"
#include "forms/WidgetTag.h"

#include <QMainWindow>

#include <gtest/gtest.h>

namespace qz {

TEST(ChildPlacement, CentredHalvesToTheEvenNeighbourTopAtMost90LeftAtLeast2)
{
    const struct {
        int mainHeight, mainWidth, formHeight, formWidth, tag;
        QPoint expected;
    } cases[] = {
        {300, 800, 200, 300, 0, {249, 55}},    // centred: (300-200)/2+5, (800-300)/2-1
        {301, 801, 200, 300, 0, {250, 56}},    // 55.5 and 249.5 go up to the even 56 and 250
        {303, 803, 200, 300, 0, {250, 56}},    // 56.5 and 250.5 go down to the even 56 and 250
        {1000, 1024, 200, 300, 0, {361, 90}},  // a small form in a tall window stays near the menu
        {300, 300, 500, 400, 0, {2, -95}},     // wider and taller than the window
        {768, 1024, 768, 1024, 10, {-4, -4}},  // designed to fill the screen
    };
    for (const auto& c : cases)
        EXPECT_EQ(childWindowPosition(c.mainHeight, c.mainWidth, QSize(c.formWidth, c.formHeight), c.tag), c.expected)
            << c.mainHeight << "x" << c.mainWidth << " " << c.formHeight << "x" << c.formWidth;
}

TEST(ChildPlacement, FormsAreShownWhereAskedAndStayOnTopByModeAndNotTopShow)
{
    RecordingMessagePort port;
    ScopedMessagePort scope(port);
    QMainWindow main;
    main.setGeometry(0, 0, 1024, 700);
    TQZMain component(&main);

    const struct {
        const char* what;
        QSize size;
        int tag, mode;
        bool notTopShow, alreadyOnTop;
        QPoint position;
        bool onTop;
    } cases[] = {
        {"mode 90", {400, 300}, 0, 90, false, false, {311, 90}, true},
        {"mode 1", {400, 300}, 0, 1, false, false, {311, 90}, false},
        {"NotTopShow", {400, 300}, 0, 90, true, false, {311, 90}, false},
        {"already on top", {400, 300}, 0, 1, false, true, {311, 90}, true},
        {"tall form", {1000, 690}, 0, 90, false, false, {11, 10}, true},
        {"wide form", {1100, 200}, 0, 90, false, false, {2, 90}, true},
        {"Tag 10", {1024, 768}, 10, 90, false, false, {-4, -4}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget form;
        form.resize(c.size);
        setWidgetTag(&form, c.tag);
        if (c.alreadyOnTop)
            form.setWindowFlag(Qt::WindowStaysOnTopHint);
        auto* child = new TQZChild(&form);
        child->NotTopShow = c.notTopShow;
        child->PrepareForm();
        EXPECT_EQ(child->ShowChildWindow(c.mode), child->identifier());
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.pos(), c.position);
        EXPECT_EQ(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint), c.onTop);
    }
    EXPECT_TRUE(port.messages().isEmpty());
}

} // namespace qz
