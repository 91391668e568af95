// The size and offset boxes of the waybill windows: what they show for a
// courier, when a change is written back, and where the view's panel sits.

#include "common/RecordingMessagePort.h"
#include "data/QZQueryUnit.h"
#include "data/SqlRoutines.h"
#include "support/TestDatabase.h"
#include "waybill/CourierBoxes.h"
#include "waybill/CourierStatements.h"

#include <gtest/gtest.h>

#include <memory>

namespace qz::test {

namespace {

class CourierBoxes : public testing::Test {
protected:
    void addCourier(const QString& id, double width, double height, double top = 0)
    {
        // Every courier uses its id as its name, '否' as its default flag and 0 for left and
        // bottom; only width, height and top vary.
        t.db().execute(QStringLiteral("INSERT INTO QZ_FAST_NAME_TABLE (FAST_ID, FAST_NAME, FAST_DEFAULT, "
                                      "FAST_NAME_WIDTH, FAST_NAME_HEIGHT, FAST_TOP, FAST_LEFT, FAST_BOTTOM) "
                                      "VALUES (:id, :id, '否', :w, :h, :t, 0, 0)"),
                       {{QStringLiteral("id"), id}, {QStringLiteral("w"), width}, {QStringLiteral("h"), height},
                        {QStringLiteral("t"), top}});
    }
    TQZQuery& openCouriers()
    {
        couriers = std::make_unique<TQZQuery>(t.db(), QStringLiteral("QueryFastName"));
        // The user name and date are handed to the same list setup the waybill windows use; these
        // tests only read and write sizes and offsets.
        setUpCourierList(*couriers, QStringLiteral("张三"), QStringLiteral("2026-12-13"));
        couriers->OpenQuery();
        return *couriers;
    }
    QStringList stored(const QString& id)
    {
        // value(0) yields an empty list when no row has this id, so a missing courier reads as
        // empty values.
        return rowsOf(t.db(), QStringLiteral("SELECT FAST_NAME_WIDTH, FAST_NAME_HEIGHT, FAST_TOP, FAST_LEFT, "
                                             "FAST_BOTTOM FROM QZ_FAST_NAME_TABLE WHERE FAST_ID = '%1'").arg(id))
            .value(0);
    }

    RecordingMessagePort port;
    ScopedMessagePort scope{port};
    TestDatabase t;
    std::unique_ptr<TQZQuery> couriers;
};

TEST_F(CourierBoxes, AnUnsetSizeShowsAsTheStandardFormOrAsTheSmallestForm)
{
    struct Case {
        double width, height;
        const char *printWidth, *printHeight, *storedWidth, *storedHeight;
    };
    // A size of 0 or 10 counts as unset: StandardForm shows it as the 220 by 120 form and Smallest
    // shows it as 10. A set size shows as stored under StandardForm and as a whole number under
    // Smallest, halves going to the even neighbour: 10.5 shows 10 and 127.5 shows 128.
    const Case cases[] = {
        {0, 0, "220", "120", "10", "10"},
        {10, 10, "220", "120", "10", "10"},
        {10.5, 11, "10.5", "11", "10", "11"},
        {230, 127.5, "230", "127.5", "230", "128"},
    };
    int n = 0;
    for (const Case& c : cases)
        addCourier(QStringLiteral("C%1").arg(++n), c.width, c.height, -1.5);
    TQZQuery& list = openCouriers();
    // The test walks the list in case order, calling next() after each case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(courierBoxText(list, CourierBox::Width, UnsetSizeShows::StandardForm), QString::fromLatin1(c.printWidth));
        EXPECT_EQ(courierBoxText(list, CourierBox::Height, UnsetSizeShows::StandardForm), QString::fromLatin1(c.printHeight));
        EXPECT_EQ(courierBoxText(list, CourierBox::Width, UnsetSizeShows::Smallest), QString::fromLatin1(c.storedWidth));
        EXPECT_EQ(courierBoxText(list, CourierBox::Height, UnsetSizeShows::Smallest), QString::fromLatin1(c.storedHeight));
        // An offset shows as stored, sign and fraction kept, whichever size mode is asked for.
        EXPECT_EQ(courierBoxText(list, CourierBox::Top, UnsetSizeShows::StandardForm), QStringLiteral("-1.5"));
        list.next();
    }
}

TEST_F(CourierBoxes, ChangesAreSavedAtOnceExceptWhileFillingAndALoneMinus)
{
    addCourier(QStringLiteral("C1"), 0, 0);
    TQZQuery& list = openCouriers();
    CourierBoxGroup group(list, UnsetSizeShows::StandardForm);
    QStringList shown;
    // fill passes each requested box its text through the callback, in the order asked; the unset
    // 0 by 0 courier shows 220 and 120.
    group.fill({CourierBox::Width, CourierBox::Height}, [&](CourierBox, const QString& text) { shown << text; });
    EXPECT_EQ(shown, (QStringList{QStringLiteral("220"), QStringLiteral("120")}));

    // Filling puts 220 into the box: the unset size stays unset.
    EXPECT_TRUE(group.filling());
    // While filling, a box's change comes from the group itself, so nothing is written and false
    // is returned; the shown 220 never replaces the stored 0.
    EXPECT_FALSE(group.boxChanged(CourierBox::Width, QStringLiteral("220")));
    EXPECT_EQ(stored(QStringLiteral("C1")).value(0).toDouble(), 0);

    // personEntered ends the filling phase; from here on each change is written at once.
    group.personEntered();
    // A lone minus, as typed before a negative number, is not written and returns false.
    EXPECT_FALSE(group.boxChanged(CourierBox::Top, QStringLiteral("-")));
    EXPECT_EQ(stored(QStringLiteral("C1")).value(2).toDouble(), 0);
    EXPECT_TRUE(group.boxChanged(CourierBox::Top, QStringLiteral("-2.5")));
    EXPECT_TRUE(group.boxChanged(CourierBox::Width, QStringLiteral("230")));
    EXPECT_TRUE(group.boxChanged(CourierBox::Bottom, QStringLiteral("5")));
    // An empty box is written as 0.
    EXPECT_TRUE(group.boxChanged(CourierBox::Left, QStringLiteral("")));
    const QStringList row = stored(QStringLiteral("C1"));
    EXPECT_EQ(row.value(0).toDouble(), 230);
    EXPECT_EQ(row.value(2).toDouble(), -2.5);
    EXPECT_EQ(row.value(3).toDouble(), 0);
    EXPECT_EQ(row.value(4).toDouble(), 5);
    // Each write is posted immediately: the list is left out of editing and no message is raised.
    EXPECT_FALSE(list.isEditing());
    EXPECT_TRUE(port.messages().isEmpty());
}

TEST_F(CourierBoxes, NothingIsWrittenToAnEmptyList)
{
    TQZQuery& list = openCouriers();
    CourierBoxGroup group(list, UnsetSizeShows::StandardForm);
    group.personEntered();
    // With no courier row the box text is empty, and every change returns false without starting
    // an edit.
    EXPECT_EQ(courierBoxText(list, CourierBox::Width, UnsetSizeShows::StandardForm), QString());
    EXPECT_FALSE(group.boxChanged(CourierBox::Top, QStringLiteral("3")));
    EXPECT_FALSE(group.boxChanged(CourierBox::Width, QStringLiteral("3")));
    EXPECT_FALSE(list.isEditing());
}

TEST(WaybillPanel, TheFormKeepsTenPixelsAndItsPanelIsCentredALittleHighNeverOffTheArea)
{
    const ScreenScale scale = screenScaleFromDpi(96, 96); // 3.84 pixels a millimetre
    // At 3.84 pixels a millimetre, 220 mm is 844.8 and 120 mm is 460.8 pixels, rounded to 845 by
    // 461.
    EXPECT_EQ(waybillFormPixels(220, 120, scale), QSize(845, 461));
    // A side below ten pixels, here 1 mm and 0 mm, is raised to 10.
    EXPECT_EQ(waybillFormPixels(1, 0, scale), QSize(10, 10));
    // The panel is the form plus 10 pixels in each direction.
    EXPECT_EQ(waybillPanelSize(QSize(845, 461)), QSize(855, 471));

    struct Case {
        QSize area, panel;
        QPoint at;
    };
    // The points put the panel at half the spare room, halves going to the even neighbour, and
    // five pixels higher, never below 0. For an area of 903 by 503 the spare room is 103 by 103,
    // and half of that is 51.5, which rounds to 52; the panel sits at 52 across and 52 minus 5,
    // that is 47, down. For 800 by 408, 4 minus 5 is clamped to 0.
    const Case cases[] = {
        {{900, 500}, {800, 400}, {50, 45}},
        {{901, 501}, {800, 400}, {50, 45}}, // halves go to the even neighbour
        {{903, 503}, {800, 400}, {52, 47}},
        {{700, 300}, {800, 400}, {0, 0}},
        {{800, 408}, {800, 400}, {0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(waybillPanelPosition(c.area, c.panel), c.at) << c.area.width() << "x" << c.area.height();
}

} // namespace

} // namespace qz::test
