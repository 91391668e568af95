// The designer's labels moved with the mouse as a person does: pressed,
// dragged and released; what the design stores and what the panel shows.

#include "waybill/LayoutLabelsUnit.h"

#include <QApplication>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace qz {

namespace {

// A form picture with something in every pixel, so a stray frame shows.
class PicturePanel : public QWidget {
protected:
    // Fills the panel with 8-by-8 tiles coloured by their position, so any frame or trace left
    // behind by a drag changes pixels that the drag test compares.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        for (int y = 0; y < height(); y += 8)
            for (int x = 0; x < width(); x += 8)
                p.fillRect(x, y, 8, 8, QColor((x * 3) % 256, (y * 5) % 256, ((x + y) * 7) % 256));
    }
};

class LayoutLabels : public testing::Test {
protected:
    // Both rows are placed before the labels are built, so refresh finds them; waiting for
    // exposure lets grab capture what is really painted.
    void SetUp() override
    {
        panel.resize(845, 461);
        design.start();
        LayoutRow name;
        name.recordId = QStringLiteral("2603070930151");
        name.displayName = QStringLiteral("收件人");
        name.fontName = QStringLiteral("仿宋_GB2312");
        name.fontSize = 12;
        name.left = 52;
        name.top = 30;
        // At this 96-dpi scale the tests expect about 3.85 pixels per stored unit: left 52 and top
        // 30 show the label at (200, 115).
        design.place(name, panel.size());
        LayoutRow phone = name;
        phone.recordId = QStringLiteral("2603070930152");
        phone.displayName = QStringLiteral("收件电话");
        phone.top = 60;
        design.place(phone, panel.size());
        labels = std::make_unique<TLayoutLabels>(design, &panel);
        // The callbacks only record slot numbers, so tests can check which label reported a move
        // or asked for a menu.
        labels->OnMoved = [this](int slot) { moved.append(slot); };
        labels->OnContextMenu = [this](int slot) { menus.append(slot); };
        labels->refresh();
        panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    }

    // Selection is read from the text colour: green (0, 128, 0) when unselected, red when
    // selected.
    QColor textColour(int slot) const { return labels->label(slot)->palette().color(QPalette::WindowText); }

    PicturePanel panel;
    LayoutDesign design{screenScaleFromDpi(96, 96)};
    std::unique_ptr<TLayoutLabels> labels;
    QList<int> moved;
    QList<int> menus;
};

TEST_F(LayoutLabels, ShowsEachPlacedRowAsAGreenCaptionOnePointSmaller)
{
    // Slots are named from Label101, so slot 19 is Label120; slot 2 has no placed row and stays
    // hidden, and the stored size 12 shows as 11 point.
    QLabel* first = labels->label(0);
    EXPECT_EQ(first->objectName(), QStringLiteral("Label101"));
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->text(), QStringLiteral("收件人"));
    EXPECT_EQ(first->pos(), QPoint(200, 115));
    EXPECT_EQ(first->font().pointSize(), 11);
    EXPECT_EQ(textColour(0), QColor(0, 128, 0));
    EXPECT_FALSE(labels->label(2)->isVisible());
    EXPECT_EQ(labels->label(19)->objectName(), QStringLiteral("Label120"));
}

TEST_F(LayoutLabels, ADragMovesTheLabelOnReleaseAndLeavesThePictureAsItWas)
{
    QLabel* label = labels->label(0);
    const QRect before = label->geometry();
    // The panel as it looks with the label hidden: the picture alone.
    const QImage picture = [&] {
        label->hide();
        const QImage image = panel.grab().toImage();
        label->show();
        return image;
    }();

    const QPoint grip(5, 5);
    QTest::mousePress(label, Qt::LeftButton, {}, grip);
    EXPECT_EQ(textColour(0), QColor(Qt::red));
    QTest::mouseMove(label, grip + QPoint(50, 0));
    QTest::mouseMove(label, grip + QPoint(100, 0));
    EXPECT_EQ(label->geometry(), before) << "only the frame moves while dragging";
    // Releasing 100 pixels to the right moves the label from x 200 to 300 and stores left 78,
    // since 100 pixels convert to 26 units; top stays 30.
    QTest::mouseRelease(label, Qt::LeftButton, {}, grip + QPoint(100, 0));

    EXPECT_EQ(moved, QList<int>{0});
    EXPECT_EQ(label->pos(), QPoint(300, 115));
    EXPECT_EQ(design.stored(0)->left, 78);
    EXPECT_EQ(design.stored(0)->top, 30);

    // Pending repaints run before the grab; otherwise a frame still waiting to be erased would
    // escape the comparison.
    QApplication::processEvents();
    const QImage after = panel.grab().toImage();
    int differing = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x) {
            const QPoint at(x, y);
            // The old and new label areas and the second label are skipped; every other pixel must
            // equal the picture.
            if (before.contains(at) || label->geometry().contains(at) || labels->label(1)->geometry().contains(at))
                continue;
            differing += after.pixel(at) != picture.pixel(at) ? 1 : 0;
        }
    EXPECT_EQ(differing, 0) << "no frame or trace is left on the form";
}

TEST_F(LayoutLabels, ClickingSelectsOneRedLabelAndTheRightButtonAsksForTheMenu)
{
    QTest::mouseClick(labels->label(1), Qt::LeftButton);
    EXPECT_EQ(design.selected(), 1);
    EXPECT_EQ(textColour(1), QColor(Qt::red));
    // A context menu sent straight to label 0 both asks for the menu on slot 0 and moves the
    // selection there, turning label 1 green again.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(3, 3));
    QApplication::sendEvent(labels->label(0), &menu);
    EXPECT_EQ(menus, QList<int>{0});
    EXPECT_EQ(design.selected(), 0);
    EXPECT_EQ(textColour(1), QColor(0, 128, 0));
    EXPECT_EQ(textColour(0), QColor(Qt::red));
}

} // namespace

} // namespace qz
