// The layout designer as a person uses it: labels dragged with the mouse
// and stored in whole millimetres, fields added and deleted, the font and
// characters-per-line dialogs, the size and offset boxes, couriers switched.

#include "WaybillFixture.h"

#include "common/RunWideValues.h"
#include "data/SqlRoutines.h"
#include "forms/QZCaptionEditUnit.h"
#include "forms/QZEditUnit.h"
#include "forms/QZListBoxUnit.h"
#include "forms/SelectItemQueryFormUnit.h"
#include "support/ModalWindows.h"
#include "support/TypeText.h"
#include "waybill/CourierStatements.h"
#include "waybill/LayoutLabelsUnit.h"
#include "waybill/SelectFastNameEditFormUnit.h"
#include "waybill/SelectFontNumberFormUnit.h"
#include "waybill/SetFastNamePrintFormUnit.h"
#include "waybill/WaybillViewUnit.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFontDialog>
#include <QTest>

namespace qz::test {

namespace {

// Courier A has a 200 mm wide, 100 mm high form, a top of 1.5, a left of -2, a bottom of 5 and two
// layout rows. Courier B has no size and 25 rows. Record R1 gives the designer something to
// preview.
class LayoutDesigner : public WaybillFixture {
protected:
    LayoutDesigner()
    {
        resetRunWideValues();
        runWide().CurrentUserName = QStringLiteral("张三");
        runWide().WorkDate = QStringLiteral("2026-12-13");
        // Form pictures are read from this temporary directory under the courier id as file name,
        // as the broken-picture test writes them.
        runWide().DatabaseDirectory = m_pictures.path();
        // 96 dpi: 3.84 pixels to the millimetre.
        runWide().PixelsPerMmX = 3.84;
        // Screen positions in the tests follow from this scale: a left of 52 mm is round(52 ×
        // 3.84) = 200 pixels, and a top of 30 mm is round(115.2) = 115.
        runWide().PixelsPerMmY = 3.84;
        // A: a form of its own size with two rows; B: unset size, 25 rows.
        addCourier(QStringLiteral("A"), QStringLiteral("一号快递"), 200, 100, 1.5, -2, 5);
        addCourier(QStringLiteral("B"), QStringLiteral("二号快递"), 0, 0);
        // CLIENT_NAME at left 52 and top 30 mm, with 25 characters per line, from the client
        // table, at a printed size of 12.
        addLayoutRow(QStringLiteral("A"), QStringLiteral("CLIENT_NAME"), 52, 30, 25,
                     QStringLiteral("SYS_CLIENT_FIELD_TABLE"), 12);
        // CLIENT_ADD at left 20 and top 60 mm, with the other values left to addLayoutRow.
        addLayoutRow(QStringLiteral("A"), QStringLiteral("CLIENT_ADD"), 20, 60);
        // B gets 25 rows, more than the 20 slots, so that only the first 20 are shown.
        for (int i = 0; i < 25; ++i)
            addLayoutRow(QStringLiteral("B"), QStringLiteral("CLIENT_NAME"), 10 + i, 10 + i);
        sql(QStringLiteral("UPDATE QZ_FAST_NAME_PRINT_TABLE SET FIELD_DISPLAY_NAME = '收件人' "
                           "WHERE FIELD_NAME = 'CLIENT_NAME'"));
        sql(QStringLiteral("UPDATE QZ_FAST_NAME_PRINT_TABLE SET FIELD_DISPLAY_NAME = '收件地址' "
                           "WHERE FIELD_NAME = 'CLIENT_ADD'"));
        addRecord(QStringLiteral("R1"), QStringLiteral("张一"));
    }
    ~LayoutDesigner() override { delete form; }

    // Fails the test and prints the statement if it does not succeed; the ASSERT only leaves this
    // helper.
    void sql(const QString& statement) { ASSERT_TRUE(ExecSql(t.db(), statement)) << statement.toStdString(); }

    // Puts the records on their first row, builds the designer over them, and opens the courier
    // list with the same SQL as the application, which puts courier A first.
    TSetFastNamePrintForm& open()
    {
        openRecords().first();
        form = new TSetFastNamePrintForm(t.db(), *records);
        form->QueryFastName->setSql(courierListSql());
        form->QueryFastName->OpenQuery();
        form->show();
        // Waits only for exposure, not activation, since these tests drive the widgets directly.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form));
        return *form;
    }

    QLabel* label(int slot) const { return form->labels().label(slot); }
    // Name, font, size, left, top and characters per line of each row, in a row.
    QStringList layoutOf(const QString& fastId)
    {
        // Flattened so that row n's six columns sit at 6n to 6n+5; for example at(9) is the second
        // row's left and at(11) its characters per line.
        QStringList flat;
        for (const QStringList& row :
             rowsOf(t.db(), QStringLiteral("SELECT FIELD_NAME, FIELD_FONT_NAME, FIELD_FONT_SIZE, FIELD_NAME_LEFT, "
                                           "FIELD_NAME_TOP, FIELD_FONT_NUMBER FROM QZ_FAST_NAME_PRINT_TABLE "
                                           "WHERE FAST_ID = '%1' ORDER BY FIELD_RECORD_ID")
                                .arg(fastId)))
            flat += row;
        return flat;
    }
    // Height, width, top, left and bottom of one courier, joined by spaces, or an empty string
    // when no row matches.
    QString courierRow(const QString& fastId)
    {
        return rowsOf(t.db(), QStringLiteral("SELECT FAST_NAME_HEIGHT, FAST_NAME_WIDTH, FAST_TOP, FAST_LEFT, "
                                             "FAST_BOTTOM FROM QZ_FAST_NAME_TABLE WHERE FAST_ID = '%1'")
                                  .arg(fastId))
            .value(0)
            .join(QLatin1Char(' '));
    }
    int rowCount(const QString& fastId)
    {
        return FetchText(t.db(), QStringLiteral("SELECT COUNT(*) FROM QZ_FAST_NAME_PRINT_TABLE WHERE FAST_ID = '%1'")
                                     .arg(fastId))
            .toInt();
    }
    // Clicks the list entry whose text matches caption exactly, making it the chosen field.
    void selectField(const QString& caption)
    {
        const QList<QListWidgetItem*> items = form->QZListBox1->findItems(caption, Qt::MatchExactly);
        ASSERT_FALSE(items.isEmpty()) << caption.toStdString();
        QTest::mouseClick(form->QZListBox1->viewport(), Qt::LeftButton, {},
                          form->QZListBox1->visualItemRect(items.first()).center());
    }
    // A mouse context-menu event sent straight to the label at (3, 3) stands for a right click on
    // it.
    void rightClick(int slot)
    {
        QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(3, 3), label(slot)->mapToGlobal(QPoint(3, 3)));
        QApplication::sendEvent(label(slot), &menu);
    }
    // Picks an option of the "操作选择" window, then acts in the dialog it opens.
    template <class Dialog>
    void chooseThen(int option, std::function<void(Dialog*)> act)
    {
        // Queued before the right click opens the option window. Inside, the handler for the
        // chosen dialog is queued before OK is clicked, because OK opens that dialog modally.
        onNextModal([option, act](QWidget* modal) {
            auto* choice = qobject_cast<TSelectItemQueryForm*>(modal);
            ASSERT_TRUE(choice);
            EXPECT_EQ(choice->windowTitle(), QStringLiteral("操作选择"));
            // The first option is chosen when the window opens.
            EXPECT_EQ(choice->RadioGroup->itemIndex(), 0);
            choice->RadioGroup->setItemIndex(option);
            actInNextModal<Dialog>(act);
            choice->Button_ok->click();
        });
    }

    TSetFastNamePrintForm* form = nullptr;
    QTemporaryDir m_pictures;
};

TEST_F(LayoutDesigner, ShowsTheCouriersRowsAtScreenScaleAndItsStoredSize)
{
    open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("快递单据打印设置窗口"));
    EXPECT_EQ(form->QueryFastName->fieldText(QStringLiteral("FAST_NAME")), QStringLiteral("一号快递"));
    // Box 1 holds the height and box 2 the width, in millimetres; boxes 3 and 4 hold the top and
    // left.
    EXPECT_EQ(form->QZLComboEdit1->text(), QStringLiteral("100"));
    EXPECT_EQ(form->QZLComboEdit2->text(), QStringLiteral("200"));
    EXPECT_EQ(form->QZLComboEdit3->text(), QStringLiteral("1.5"));
    EXPECT_EQ(form->QZLComboEdit4->text(), QStringLiteral("-2"));
    // 200 by 100 mm at 3.84 pixels per millimetre is 768 by 384 pixels.
    EXPECT_EQ(form->Panel_picture->size(), QSize(768, 384));
    EXPECT_EQ(label(0)->text(), QStringLiteral("收件人"));
    EXPECT_EQ(label(0)->pos(), QPoint(200, 115));
    // The stored printed size 12 shows as 11 on screen; the font test likewise sees 14 shown as
    // 13.
    EXPECT_EQ(label(0)->font().pointSize(), 11);
    EXPECT_EQ(label(1)->text(), QStringLiteral("收件地址"));
    // Slots beyond the courier's rows stay hidden.
    EXPECT_FALSE(label(2)->isVisible());
    // Record fields in their configured order, then the sender's.
    EXPECT_EQ(form->QZListBox1->item(form->QZListBox1->count() - 1)->text(), QStringLiteral("发件省份"));
    EXPECT_EQ(form->helpLines.size(), 5);
    EXPECT_EQ(form->helpLines.at(1)->text().left(12), QStringLiteral("当整体打印位置与快第单上"));
    EXPECT_TRUE(port.texts().isEmpty()) << port.texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(LayoutDesigner, SwitchingCouriersShowsTheFirstTwentyRowsAndWritesNothing)
{
    open();
    // B's stored values are kept to show that displaying it does not write the standard size back.
    const QString before = courierRow(QStringLiteral("B"));
    form->QueryFastName->next();
    // Lets the form react to the record change before the boxes and labels are read.
    QApplication::processEvents();
    EXPECT_EQ(form->QZLComboEdit1->text(), QStringLiteral("120")) << "an unset size shows the standard form";
    EXPECT_EQ(form->QZLComboEdit2->text(), QStringLiteral("220"));
    int shown = 0;
    for (int slot = 0; slot < LayoutDesign::kSlotCount; ++slot)
        shown += label(slot)->isVisible() ? 1 : 0;
    // Only 20 of B's 25 rows are placed.
    EXPECT_EQ(shown, 20);
    EXPECT_EQ(courierRow(QStringLiteral("B")), before);
    form->QueryFastName->prior();
    QApplication::processEvents();
    EXPECT_EQ(label(0)->text(), QStringLiteral("收件人"));
    EXPECT_FALSE(label(2)->isVisible());
}

TEST_F(LayoutDesigner, ADraggedLabelIsStoredInWholeMillimetresAndLeavesThePictureAlone)
{
    open();
    QLabel* moved = label(0);
    const QRect before = moved->geometry();
    QWidget* panel = form->ScrollBox1->panel();
    // The picture is grabbed with the label hidden, as the reference for every pixel outside the
    // labels.
    const QImage picture = [&] {
        moved->hide();
        const QImage image = panel->grab().toImage();
        moved->show();
        return image;
    }();

    // The press lands inside the label, and two moves drag it 100 pixels to the right in all.
    const QPoint grip(4, 4);
    QTest::mousePress(moved, Qt::LeftButton, {}, grip);
    QTest::mouseMove(moved, grip + QPoint(40, 0));
    QTest::mouseMove(moved, grip + QPoint(100, 0));
    QTest::mouseRelease(moved, Qt::LeftButton, {}, grip + QPoint(100, 0));

    // 200 + 100 = 300 pixels across, with the top still at 115.
    EXPECT_EQ(moved->pos(), QPoint(300, 115));
    // round(300 ÷ 3.84) = 78; the top and the printed size stay.
    EXPECT_EQ(layoutOf(QStringLiteral("A")).mid(0, 6),
              (QStringList{QStringLiteral("CLIENT_NAME"), QStringLiteral("仿宋_GB2312"), QStringLiteral("12"),
                           QStringLiteral("78"), QStringLiteral("30"), QStringLiteral("25")}));

    QApplication::processEvents();
    const QImage after = panel->grab().toImage();
    // Label geometries are in picture-panel coordinates, so each grabbed pixel is shifted by the
    // panel's position before it is tested against them.
    const QPoint offset = form->Panel_picture->pos();
    int differing = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x) {
            const QPoint at(x, y);
            const QPoint onForm = at - offset;
            // Pixels under the label's old and new places and under the second label are skipped;
            // every other pixel must equal the reference.
            if (before.contains(onForm) || moved->geometry().contains(onForm)
                || label(1)->geometry().contains(onForm))
                continue;
            differing += after.pixel(at) != picture.pixel(at) ? 1 : 0;
        }
    EXPECT_EQ(differing, 0) << "no frame or trace is left on the form";
}

TEST_F(LayoutDesigner, AddedFieldsCascadeAndTheTwentyFirstIsRefused)
{
    open();
    // With nothing chosen in the field list, the add button must add nothing.
    form->QZListBox1->clearSelection();
    form->Button_Right1->click();
    EXPECT_EQ(rowCount(QStringLiteral("A")), 2) << "nothing is added without a chosen field";

    selectField(QStringLiteral("发件电话"));
    form->Button_Right1->click();
    ASSERT_EQ(rowCount(QStringLiteral("A")), 3);
    // The new row's record id, display name, source table, font, size, top, left and characters
    // per line, in that order.
    const QStringList added = rowsOf(t.db(), QStringLiteral("SELECT FIELD_RECORD_ID, FIELD_DISPLAY_NAME, "
                                                            "FIELD_TABLE_NAME, FIELD_FONT_NAME, FIELD_FONT_SIZE, "
                                                            "FIELD_NAME_TOP, FIELD_NAME_LEFT, FIELD_FONT_NUMBER "
                                                            "FROM QZ_FAST_NAME_PRINT_TABLE WHERE FIELD_NAME = "
                                                            "'COMPANY_PHONE'"))
                                  .value(0);
    ASSERT_EQ(added.size(), 8);
    // The record id has 13 characters and ends in 1.
    EXPECT_EQ(added.at(0).size(), 13);
    EXPECT_TRUE(added.at(0).endsWith(QLatin1Char('1')));
    // A new row gets its display name and source table from the chosen field, font 仿宋_GB2312 at
    // size 10, 10 mm from the top and left, and 25 characters per line.
    EXPECT_EQ(added.mid(1), (QStringList{QStringLiteral("发件电话"), QStringLiteral("SYS_COMPANY_TABLE"),
                                         QStringLiteral("仿宋_GB2312"), QStringLiteral("10"), QStringLiteral("10"),
                                         QStringLiteral("10"), QStringLiteral("25")}));
    // The row is placed from its stored millimetres: round(10 × 3.84) = 38.
    EXPECT_EQ(label(2)->pos(), QPoint(38, 38));
    // The label takes the field's display name as its text.
    EXPECT_EQ(label(2)->text(), QStringLiteral("发件电话"));

    // The same field again, until every slot is taken.
    for (int i = 3; i < LayoutDesign::kSlotCount; ++i)
        form->Button_Right1->click();
    // Slots 3 to 19 are filled with the same field, so duplicates are stored, giving 20 rows.
    EXPECT_EQ(rowCount(QStringLiteral("A")), 20);
    EXPECT_TRUE(port.texts().isEmpty()) << port.texts().join(QLatin1Char('|')).toStdString();
    form->Button_Right1->click();
    // The twenty-first add is refused with a message and writes no row.
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("最多打印20个字段")});
    EXPECT_EQ(rowCount(QStringLiteral("A")), 20);
}

TEST_F(LayoutDesigner, DeleteRemovesTheRedLabelsRowOnlyAndKeepsItWhenTheDeleteFails)
{
    open();
    // With no label chosen, delete removes nothing.
    form->Button_Left1->click();
    EXPECT_EQ(rowCount(QStringLiteral("A")), 2) << "no red label, nothing deleted";

    // A click makes label 1 the red, chosen label.
    QTest::mouseClick(label(1), Qt::LeftButton);
    // The trigger aborts every delete on the layout table, so the form's delete fails in the
    // database and the label must stay.
    sql(QStringLiteral("CREATE TRIGGER keep_rows BEFORE DELETE ON QZ_FAST_NAME_PRINT_TABLE "
                       "BEGIN SELECT RAISE(ABORT, 'kept'); END"));
    form->Button_Left1->click();
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("数据删除过程发生错误")});
    EXPECT_TRUE(label(1)->isVisible());
    EXPECT_EQ(rowCount(QStringLiteral("A")), 2);

    sql(QStringLiteral("DROP TRIGGER keep_rows"));
    // With the trigger gone, the same red label is deleted and only CLIENT_NAME's row is left.
    form->Button_Left1->click();
    EXPECT_FALSE(label(1)->isVisible());
    EXPECT_EQ(layoutOf(QStringLiteral("A")).first(), QStringLiteral("CLIENT_NAME"));
    EXPECT_EQ(rowCount(QStringLiteral("A")), 1);
}

TEST_F(LayoutDesigner, ALabelWhoseRowIsGoneSaysSoWhenMoved)
{
    open();
    // The row is removed from under the form, while its label still shows.
    sql(QStringLiteral("DELETE FROM QZ_FAST_NAME_PRINT_TABLE WHERE FIELD_NAME = 'CLIENT_ADD'"));
    // The drag moves the label 20 pixels; storing the move then finds no row, which is reported
    // and adds none.
    QTest::mousePress(label(1), Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseMove(label(1), QPoint(23, 3));
    QTest::mouseRelease(label(1), Qt::LeftButton, {}, QPoint(23, 3));
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("没有该字段")});
    EXPECT_EQ(rowCount(QStringLiteral("A")), 1);
}

TEST_F(LayoutDesigner, TheFontDialogOffersThePrintedSizeAndKeepsTheFamilyOnASizeChange)
{
    open();
    int offered = 0;
    // Option 0 opens the font dialog; the test records the offered size, then accepts size 14 in
    // the same family.
    chooseThen<QFontDialog>(0, [&](QFontDialog* dialog) {
        offered = dialog->currentFont().pointSize();
        QFont bigger = dialog->currentFont();
        bigger.setPointSize(14);
        dialog->setCurrentFont(bigger);
        dialog->accept();
    });
    rightClick(0);
    // The dialog is offered the stored size 12, not the 11 drawn on screen.
    EXPECT_EQ(offered, 12);
    EXPECT_EQ(label(0)->font().pointSize(), 13);
    const QStringList stored = layoutOf(QStringLiteral("A"));
    // On failure the stored family is printed.
    EXPECT_EQ(stored.at(1), QStringLiteral("仿宋_GB2312")) << stored.at(1).toStdString();
    EXPECT_EQ(stored.at(2), QStringLiteral("14"));
    EXPECT_EQ(stored.at(5), QStringLiteral("25")) << "the characters per line stay";
}

TEST_F(LayoutDesigner, CharactersPerLineAreRefusedBelowThreeAndStoredAsTyped)
{
    open();
    QStringList refusals;
    // Option 1 opens the characters-per-line dialog, showing the row's current 25.
    chooseThen<TSelectFontNumberForm>(1, [&](TSelectFontNumberForm* dialog) {
        EXPECT_EQ(dialog->YearEdit->text(), QStringLiteral("25"));
        dialog->YearEdit->selectAll();
        typeText(dialog->YearEdit, QStringLiteral("2"));
        pressKey(dialog, Qt::Key_F3);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(dialog->YearEdit->hasFocus());
        dialog->YearEdit->selectAll();
        typeText(dialog->YearEdit, QStringLiteral("12"));
        // Captured before the second F3, so only the refusal of 2 is in it.
        refusals = port.texts();
        pressKey(dialog, Qt::Key_F3);
    });
    rightClick(1);
    EXPECT_EQ(refusals, QStringList{QStringLiteral("每行打印汉字数量不能小于3")});
    const QStringList stored = layoutOf(QStringLiteral("A"));
    // The second row starts at index 6, and index 11 is its characters per line.
    EXPECT_EQ(stored.at(6), QStringLiteral("CLIENT_ADD"));
    EXPECT_EQ(stored.at(11), QStringLiteral("12"));
}

TEST_F(LayoutDesigner, BoxesTypedIntoResizeTheFormAndAreStoredButALoneMinusIsNot)
{
    open();
    // True right after opening and false once a box has been typed into, as the next check shows.
    EXPECT_TRUE(form->boxesFilling());
    form->QZLComboEdit1->setFocus();
    form->QZLComboEdit1->selectAll();
    typeText(form->QZLComboEdit1, QStringLiteral("130"));
    EXPECT_FALSE(form->boxesFilling());
    // The value is stored as it is typed: 130 is in the height column while the focus is still in
    // the box.
    EXPECT_EQ(courierRow(QStringLiteral("A")), QStringLiteral("130 200 1.5 -2 5"));
    // round(130 × 3.84) = round(499.2) = 499 pixels.
    EXPECT_EQ(form->Panel_picture->height(), 499);

    form->QZLComboEdit3->setFocus();
    form->QZLComboEdit3->selectAll();
    // A lone minus is not a number, so nothing is stored; typing 3 after it gives -3, which is
    // stored as the top.
    typeText(form->QZLComboEdit3, QStringLiteral("-"));
    EXPECT_EQ(courierRow(QStringLiteral("A")), QStringLiteral("130 200 1.5 -2 5"));
    typeText(form->QZLComboEdit3, QStringLiteral("3"));
    EXPECT_EQ(courierRow(QStringLiteral("A")), QStringLiteral("130 200 -3 -2 5"));
}

TEST_F(LayoutDesigner, RowsOffTheFormAreShownWhereTheyCanBeReachedAndStayStored)
{
    // The second row's left is set to 250 mm before opening.
    sql(QStringLiteral("UPDATE QZ_FAST_NAME_PRINT_TABLE SET FIELD_NAME_LEFT = 250 WHERE FIELD_NAME = 'CLIENT_ADD'"));
    open();
    // 250 mm is past the 200-mm form's right edge: the next left cascade, 40.
    EXPECT_EQ(label(1)->pos(), QPoint(40, 230));
    // The shown place is not written back: the stored left is still 250.
    EXPECT_EQ(layoutOf(QStringLiteral("A")).at(9), QStringLiteral("250"));
}

TEST_F(LayoutDesigner, AFormPictureThatCannotBeReadIsToldAndTheLayoutStillShows)
{
    sql(QStringLiteral("UPDATE QZ_FAST_NAME_TABLE SET PICTURE_EXTNAME = '.JPG' WHERE FAST_ID = 'A'"));
    QFile broken(QDir(m_pictures.path()).filePath(QStringLiteral("A")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // These bytes cannot be read as a whole picture.
    broken.write("\xFF\xD8 cut short");
    broken.close();
    open();
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("快递单图片装载过程发生错误")});
    // The picture is not shown, yet the labels are placed and can still be dragged.
    EXPECT_FALSE(form->ScrollBox1->showsPicture());
    EXPECT_TRUE(label(0)->isVisible());
    QTest::mousePress(label(0), Qt::LeftButton, {}, QPoint(3, 3));
    // With no move event in between, a release 20 pixels to the right still moves the label: 200 +
    // 20 = 220 pixels, stored as round(220 ÷ 3.84) = 57.
    QTest::mouseRelease(label(0), Qt::LeftButton, {}, QPoint(23, 3));
    EXPECT_EQ(layoutOf(QStringLiteral("A")).at(3), QStringLiteral("57")) << "round(220 ÷ 3.84)";
}

TEST_F(LayoutDesigner, ACourierAddedInTheEditorIsDesignedAtOnce)
{
    open();
    // Adding and editing couriers are granted before the editor is opened from the designer.
    form->CourierRights.add = true;
    form->CourierRights.edit = true;
    int placedWhileAdding = -1;
    // Clicking button_cancel opens the courier editor modally, so the handler is queued first; in
    // it a courier is added, saved and the editor closed.
    actInNextModal<TSelectFastNameEditForm>([&](TSelectFastNameEditForm* editor) {
        pressKey(editor, Qt::Key_F5);
        // Read while the new courier is still unsaved, when no label may be placed for it.
        placedWhileAdding = form->design().placedCount();
        typeText(editor->QZDBEdit_FAST_NAME, QStringLiteral("三号快递"));
        pressKey(editor, Qt::Key_F8);
        editor->close();
    });
    form->button_cancel->click();
    EXPECT_EQ(placedWhileAdding, 0) << "a courier being added shows no labels";
    // On failure the recorded messages show why the new courier is not current.
    ASSERT_EQ(form->QueryFastName->fieldText(QStringLiteral("FAST_NAME")), QStringLiteral("三号快递"))
        << port.texts().join(QLatin1Char('|')).toStdString();
    const QString fastId = form->QueryFastName->fieldText(QStringLiteral("FAST_ID"));
    // The new courier shows the standard 120 by 220 size.
    EXPECT_EQ(form->QZLComboEdit1->text(), QStringLiteral("120"));
    EXPECT_EQ(form->QZLComboEdit2->text(), QStringLiteral("220"));
    selectField(QStringLiteral("发件电话"));
    form->Button_Right1->click();
    EXPECT_EQ(rowCount(fastId), 1);
    EXPECT_TRUE(label(0)->isVisible());
}

TEST_F(LayoutDesigner, PreviewNeedsRecords)
{
    open();
    // The records are reopened on a query that returns no rows.
    records->CloseQuery();
    records->setSql(QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE WHERE 1 = 0"));
    records->OpenQuery();
    // Preview with no records is refused with a message.
    form->BitBtn1->click();
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("没有客户快件记录,不能打印预览快递单")});
}

} // namespace

} // namespace qz::test
