// The courier rules: one default courier, deleting a courier with its
// layout and picture, the default courier's colours, new couriers' values.

#include "common/AppErrors.h"
#include "common/Clock.h"
#include "common/MessagePort.h"
#include "common/RecordingMessagePort.h"
#include "common/RunWideValues.h"
#include "data/QZQueryUnit.h"
#include "waybill/CourierPicture.h"
#include "waybill/CourierStatements.h"
#include "CourierFixture.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace qz {

using namespace qz::test;

// There are two couriers. 顺达 is the default, with a .JPG picture on disk and two layout rows; 中运
// is not the default and has one layout row. The fixed clock makes new ids predictable.
class Couriers : public testing::Test {
protected:
    void SetUp() override
    {
        resetRunWideValues();
        setClock([] { return QDateTime(QDate(2026, 3, 7), QTime(9, 30, 15)); });
        runWide().CurrentUserName = QStringLiteral("张三");
        runWide().WorkDate = QStringLiteral("2026-03-07");
        insertCourier(t.db(), QStringLiteral("240101120000"), QStringLiteral("顺达"), QStringLiteral("是"), QStringLiteral(".JPG"));
        insertCourier(t.db(), QStringLiteral("240101120001"), QStringLiteral("中运"), QStringLiteral("否"));
        for (const char* row : {"2401011200000", "2401011200001"})
            insertLayoutRow(t.db(), QString::fromLatin1(row), QStringLiteral("240101120000"));
        insertLayoutRow(t.db(), QStringLiteral("2401011200010"), QStringLiteral("240101120001"));
        writePicture(courierPicturePath(t.dataDirectory(), QStringLiteral("240101120000")), "JPG");
        setUpCourierList(couriers, runWide().CurrentUserName, runWide().WorkDate);
        couriers.OpenQuery();
    }
    void TearDown() override { setClock({}); }

    // Collects the owning courier id of each layout row in key order, so the counts show whose
    // rows survived.
    QStringList layoutOwners()
    {
        QStringList owners;
        for (const QStringList& row :
             rowsOf(t.db(), QStringLiteral("SELECT FAST_ID FROM QZ_FAST_NAME_PRINT_TABLE ORDER BY FIELD_RECORD_ID")))
            owners.append(row.first());
        return owners;
    }
    // Walks the list from the first row and stops on the first courier with this name; returns
    // whether one was found.
    bool locate(const QString& name)
    {
        for (bool ok = couriers.first(); ok; ok = couriers.next())
            if (couriers.fieldText(QStringLiteral("FAST_NAME")) == name)
                return true;
        return false;
    }

    TestDatabase t;
    TQZQuery couriers{t.db(), QStringLiteral("couriers")};
    RecordingMessagePort port;
    ScopedMessagePort scope{port};
};

TEST_F(Couriers, OnlyOneDefaultButTheDefaultMaySaveItselfAgain)
{
    struct Case {
        const char* id;
        const char* value;
        bool refused;
    };
    // A second default is refused with one message. The default courier may save its own "是"
    // again, and "否" is never refused. An empty id counts as a new courier, and so as a second
    // default. The value is trimmed, so " 是 " is refused like "是".
    const Case cases[] = {
        {"240101120001", "是", true},   // a second default
        {"240101120000", "是", false},  // the default itself
        {"240101120001", "否", false},
        {"", "是", true},               // a new courier
        {"240101120001", " 是 ", true}, // as the box may hold it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + c.value);
        port.clear();
        EXPECT_EQ(refusesSecondDefault(t.db(), QString::fromLatin1(c.id), QString::fromUtf8(c.value)), c.refused);
        EXPECT_EQ(port.texts(), c.refused ? QStringList{QStringLiteral("只能有一个默认的快递")} : QStringList{});
    }
}

TEST_F(Couriers, NoToTheDeleteQuestionKeepsRowLayoutAndPicture)
{
    ASSERT_TRUE(locate(QStringLiteral("顺达")));
    // The queued false answers the delete question with no. deleteCourier then throws SilentAbort
    // and leaves the row, its layout rows and its picture alone.
    port.queueAnswers({false});
    EXPECT_THROW(deleteCourier(couriers, t.dataDirectory()), SilentAbort);
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("请确认是否删除 ?")});
    EXPECT_EQ(couriers.recordCount(), 2);
    EXPECT_EQ(layoutOwners().count(QStringLiteral("240101120000")), 2);
    EXPECT_TRUE(QFileInfo::exists(courierPicturePath(t.dataDirectory(), QStringLiteral("240101120000"))));
}

TEST_F(Couriers, DeletingACourierTakesItsLayoutAndPictureAndNothingElse)
{
    ASSERT_TRUE(locate(QStringLiteral("顺达")));
    port.queueAnswers({true});
    // With yes queued, only 顺达's row, its two layout rows and its picture file go; 中运's layout row
    // stays, and the list moves onto the remaining courier.
    deleteCourier(couriers, t.dataDirectory());
    EXPECT_EQ(rowsOf(t.db(), QStringLiteral("SELECT FAST_NAME FROM QZ_FAST_NAME_TABLE")),
              (QList<QStringList>{{QStringLiteral("中运")}}));
    EXPECT_EQ(layoutOwners(), QStringList{QStringLiteral("240101120001")});
    EXPECT_FALSE(QFileInfo::exists(courierPicturePath(t.dataDirectory(), QStringLiteral("240101120000"))));
    EXPECT_EQ(couriers.recordCount(), 1);
    EXPECT_EQ(couriers.fieldText(QStringLiteral("FAST_NAME")), QStringLiteral("中运"));
}

TEST_F(Couriers, TheDefaultCourierIsPinkAndItsSelectedTextDeepPink)
{
    ASSERT_TRUE(locate(QStringLiteral("顺达")));
    const int defaultRow = couriers.recNo();
    // With two couriers the rows are 0 and 1, so the other row is 1 minus the default's row.
    const int otherRow = 1 - defaultRow;
    const QColor base(Qt::white), highlight(0, 0, 200), plain(Qt::darkGray);
    struct Case {
        int row;
        bool selected;
        QColor background, text;
    };
    // The default row gets a pink background when not selected and keeps the highlight when
    // selected; its text turns black or deep pink. Other rows keep the colours passed in.
    const Case cases[] = {
        {defaultRow, false, QColor(255, 217, 235), QColor(Qt::black)},
        {defaultRow, true, highlight, QColor(255, 0, 128)},
        {otherRow, false, base, plain},
        {otherRow, true, highlight, plain},
    };
    for (const Case& c : cases) {
        // Colours start as a caller would pass them, with the highlight for selected rows, and are
        // changed in place.
        QColor background = c.selected ? highlight : base;
        QColor text = plain;
        colorDefaultCourierRow(couriers, c.row, c.selected, background, text);
        EXPECT_EQ(background, c.background) << c.row << c.selected;
        EXPECT_EQ(text, c.text) << c.row << c.selected;
    }
}

TEST_F(Couriers, ANewCourierInAListIsStampedNotDefaultAndOfTheStandardSize)
{
    ASSERT_TRUE(couriers.AppendRecord());
    // Gives the new row the standard 220 by 120 size before it is saved.
    giveNewCourierSize(couriers);
    couriers.setFieldValue(QStringLiteral("FAST_NAME"), QStringLiteral("捷运"));
    ASSERT_TRUE(couriers.SaveRecord());
    // The new id comes from the fixed clock as two-digit year, month, day, hour, minute and
    // second, so 2026-03-07 09:30:15 gives 260307093015. The row is also marked not default and
    // stamped with the current user and the work date.
    EXPECT_EQ(rowsOf(t.db(), QStringLiteral("SELECT FAST_ID, FAST_DEFAULT, FAST_NAME_WIDTH, FAST_NAME_HEIGHT, "
                                            "CREATE_NAME, CREATE_DATE FROM QZ_FAST_NAME_TABLE WHERE FAST_NAME = '捷运'")),
              (QList<QStringList>{{QStringLiteral("260307093015"), QStringLiteral("否"), QStringLiteral("220"),
                                   QStringLiteral("120"), QStringLiteral("张三"), QStringLiteral("2026-03-07")}}));

    // A name already used is refused by the check.
    ASSERT_TRUE(couriers.AppendRecord());
    couriers.setFieldValue(QStringLiteral("FAST_NAME"), QStringLiteral("中运"));
    // A repeated name raises its message and throws SilentAbort; CancelRecord then drops the
    // unsaved row so the list is not left editing.
    EXPECT_THROW(couriers.SaveRecord(), SilentAbort);
    EXPECT_TRUE(port.texts().contains(QStringLiteral("快递名称名称重复"))) << port.texts().join(QLatin1Char('|')).toStdString();
    couriers.CancelRecord();
}

} // namespace qz
