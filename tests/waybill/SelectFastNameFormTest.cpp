// The record editor's courier chooser, used as a person would: pick a
// courier by F3 or a double click; nothing else can be done in it.

#include "common/Clock.h"
#include "common/MessagePort.h"
#include "common/RecordingMessagePort.h"
#include "common/RunWideValues.h"
#include "data/QZQueryUnit.h"
#include "forms/QZEditUnit.h"
#include "forms/QZNDBGridUnit.h"
#include "waybill/SelectFastNameFormUnit.h"
#include "CourierFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QTest>

#include <gtest/gtest.h>

namespace qz {

using namespace qz::test;

// Two couriers, the first the default with a fee of 12.5 and a note. The form is opened in each
// test by open(), so a test can change the table before the chooser reads it.
class CourierChooser : public testing::Test {
protected:
    void SetUp() override
    {
        resetRunWideValues();
        runWide().CurrentUserName = QStringLiteral("张三");
        runWide().WorkDate = QStringLiteral("2026-03-07");
        insertCourier(t.db(), QStringLiteral("240101120000"), QStringLiteral("顺达"), QStringLiteral("是"));
        insertCourier(t.db(), QStringLiteral("240101120001"), QStringLiteral("中运"), QStringLiteral("否"));
        t.db().execute(QStringLiteral("UPDATE QZ_FAST_NAME_TABLE SET FAST_STANDARD_MONEY = 12.5, NOTE = '次日达' "
                                      "WHERE FAST_NAME = '顺达'"));
    }
    void TearDown() override { delete form; }

    // Builds a fresh chooser on the database and waits until it is active, so key clicks reach it.
    void open()
    {
        form = new TSelectFastNameForm(t.db());
        form->show();
        QApplication::setActiveWindow(form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }
    // Returns the grid row whose first column shows name, or -1 when no row does.
    int rowOf(const QString& name) const
    {
        for (int row = 0; row < form->DBGrid->model()->rowCount(); ++row)
            if (form->DBGrid->model()->index(row, 0).data().toString() == name)
                return row;
        return -1;
    }
    // Centre of the first-column cell of row, where the tests click.
    QPoint cellCentre(int row) const
    {
        return form->DBGrid->visualRect(form->DBGrid->model()->index(row, 0)).center();
    }

    TestDatabase t;
    RecordingMessagePort port;
    ScopedMessagePort scope{port};
    TSelectFastNameForm* form = nullptr;
};

TEST_F(CourierChooser, ShowsTheCouriersAndOffersOnlyChoosingAndClosing)
{
    open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("快递名称录入编辑窗口"));
    QStringList titles;
    const QHeaderView* header = form->DBGrid->horizontalHeader();
    // Titles are taken in on-screen order, skipping hidden columns, so the check matches what a
    // person sees.
    for (int visual = 0; visual < header->count(); ++visual)
        if (!header->isSectionHidden(header->logicalIndex(visual)))
            titles.append(form->DBGrid->model()->headerData(header->logicalIndex(visual), Qt::Horizontal).toString());
    // The audit columns come in the table's order, as in every list of the system.
    EXPECT_EQ(titles, (QStringList{QStringLiteral("快递名称"), QStringLiteral("标准收费"), QStringLiteral("修改人员"),
                                   QStringLiteral("修改日期"), QStringLiteral("建档人员"), QStringLiteral("建档日期")}));
    QStringList shown;
    // Only the visible buttons of the bottom panel count.
    for (QAbstractButton* b : form->Panel2->findChildren<QAbstractButton*>())
        if (b->isVisible())
            shown.append(b->text());
    EXPECT_EQ(shown, (QStringList{QStringLiteral("确定[F3]"), QStringLiteral("关闭[F12]")}));

    // F5 and F7 do nothing here: no edit starts and both records remain.
    QTest::keyClick(form->DBGrid, Qt::Key_F5);
    QTest::keyClick(form->DBGrid, Qt::Key_F7);
    EXPECT_FALSE(form->Query->isEditing());
    EXPECT_EQ(form->Query->recordCount(), 2);

    // The default courier's row stands out in pink while another row is current.
    const int defaultRow = rowOf(QStringLiteral("顺达"));
    ASSERT_GE(defaultRow, 0);
    // The pink must not be mistaken for the current-row highlight, so the default row must not be
    // the current one.
    ASSERT_NE(form->Query->recNo(), defaultRow);
    const QImage grid = form->DBGrid->viewport()->grab().toImage();
    const QRect cell = form->DBGrid->visualRect(form->DBGrid->model()->index(defaultRow, 1));
    // The pixel is taken 3 pixels in from the top-right corner of the default row's second-column
    // cell.
    EXPECT_EQ(QColor(grid.pixel(cell.right() - 3, cell.top() + 3)), QColor(255, 217, 235));
}

TEST_F(CourierChooser, F3TakesTheCurrentCourierWithItsFee)
{
    open();
    QTest::mouseClick(form->DBGrid->viewport(), Qt::LeftButton, {}, cellCentre(rowOf(QStringLiteral("顺达"))));
    EXPECT_EQ(form->QZDBEdit_FAST_NAME->text(), QStringLiteral("顺达"));
    EXPECT_EQ(form->QZDBEdit_NOTE->text(), QStringLiteral("次日达"));
    // F3 hides the dialog with result 1 and keeps the current courier's name and standard fee for
    // the caller.
    QTest::keyClick(form->DBGrid, Qt::Key_F3);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), 1);
    EXPECT_EQ(form->chosenName(), QStringLiteral("顺达"));
    EXPECT_DOUBLE_EQ(form->chosenStandardMoney().toDouble(), 12.5);
}

TEST_F(CourierChooser, ADoubleClickChoosesButNotOnAnEmptyList)
{
    open();
    // A double click is a click and a second one at once.
    QTest::mouseClick(form->DBGrid->viewport(), Qt::LeftButton, {}, cellCentre(rowOf(QStringLiteral("中运"))));
    QTest::mouseDClick(form->DBGrid->viewport(), Qt::LeftButton, {}, cellCentre(rowOf(QStringLiteral("中运"))));
    EXPECT_EQ(form->result(), 1);
    EXPECT_EQ(form->chosenName(), QStringLiteral("中运"));
    // Deleted and cleared so that the second open() builds a new form on the emptied table and
    // TearDown does not delete it twice.
    delete form;
    form = nullptr;

    t.db().execute(QStringLiteral("DELETE FROM QZ_FAST_NAME_TABLE"));
    open();
    // With no rows, the click lands on the empty grid.
    QTest::mouseClick(form->DBGrid->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    QTest::mouseDClick(form->DBGrid->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    // On an empty list a double click neither closes nor warns; only F3 warns, and the dialog
    // stays open.
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(port.texts().isEmpty());
    QTest::keyClick(form->DBGrid, Qt::Key_F3);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("必须选择一个记录")});
}

} // namespace qz
