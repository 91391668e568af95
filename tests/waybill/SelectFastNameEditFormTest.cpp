// The designer's courier editor on the designer's own courier list: adding
// with the standard size, one default courier, deleting, and loading the
// form picture through the file dialog, as a person does.

#include "common/Clock.h"
#include "common/MessagePort.h"
#include "common/RecordingMessagePort.h"
#include "common/RunWideValues.h"
#include "data/QZQueryUnit.h"
#include "forms/QZComboUnit.h"
#include "forms/QZEditUnit.h"
#include "forms/QZNDBGridUnit.h"
#include "waybill/CourierStatements.h"
#include "waybill/SelectFastNameEditFormUnit.h"
#include "support/ModalWindows.h"
#include "support/TypeText.h"
#include "CourierFixture.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace qz {

using namespace qz::test;

// Each test starts with two stored couriers and the editor open and active over the designer's own
// list query. The first courier is the default; the second has a JPG picture file and one layout
// row.
class CourierEditor : public testing::Test {
protected:
    // Run-wide values and the fixed clock are set before any courier is stored or the list is
    // opened, because the list set-up reads the user name and work date.
    void SetUp() override
    {
        resetRunWideValues();
        // The fixed clock makes generated ids predictable: 2026-03-07 09:30:15 gives the FAST_ID
        // 260307093015 that the first test expects for a new courier.
        setClock([] { return QDateTime(QDate(2026, 3, 7), QTime(9, 30, 15)); });
        runWide().CurrentUserName = QStringLiteral("张三");
        runWide().WorkDate = QStringLiteral("2026-03-07");
        // The picture written below is placed under this directory, at the path derived from it
        // and the courier id, which is the path the deletion test checks.
        runWide().DatabaseDirectory = t.dataDirectory();
        insertCourier(t.db(), QStringLiteral("240101120000"), QStringLiteral("顺达"), QStringLiteral("是"));
        // Only the second courier carries a picture extension; the first has none, so showing it
        // hides the picture.
        insertCourier(t.db(), QStringLiteral("240101120001"), QStringLiteral("中运"), QStringLiteral("否"), QStringLiteral(".JPG"));
        // The layout row belongs to the courier that the deletion test removes, so that test can
        // check the row goes too.
        insertLayoutRow(t.db(), QStringLiteral("2401011200010"), QStringLiteral("240101120001"));
        writePicture(courierPicturePath(t.dataDirectory(), QStringLiteral("240101120001")), "JPG");
        // The designer's list, as the designer readies and opens it.
        setUpCourierList(couriers, runWide().CurrentUserName, runWide().WorkDate);
        couriers.OpenQuery();
        // The callback records every show or hide request in order, so a test reads the latest one
        // with shown.last().
        form = new TSelectFastNameEditForm(t.db(), &couriers, [this](const CourierPicture& p) { shown.append(p); });
        // Adding must be granted, or the F5 in the first test would start no record.
        form->Rights.add = true;
        form->show();
        // Key presses reach only the active window, so set-up stops at once if activation fails
        // rather than letting the tests type into nothing.
        QApplication::setActiveWindow(form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }
    void TearDown() override
    {
        // Deleted before the fixture members it points at, the query and the database, are
        // destroyed; the clock goes back to the real one for later tests.
        delete form;
        setClock({});
    }

    void press(Qt::Key key)
    {
        // Sends a function key to the form itself, as a person pressing it anywhere in the window.
        test::pressKey(form, key);
    }
    // Clicks the first-column cell of the first row showing name, making that courier current; an
    // unknown name records a failure but lets the test run on.
    void select(const QString& name)
    {
        for (int row = 0; row < form->DBGrid->model()->rowCount(); ++row)
            if (form->DBGrid->model()->index(row, 0).data().toString() == name) {
                const QRect cell = form->DBGrid->visualRect(form->DBGrid->model()->index(row, 0));
                QTest::mouseClick(form->DBGrid->viewport(), Qt::LeftButton, {}, cell.center());
                return;
            }
        ADD_FAILURE() << "no courier " << name.toStdString();
    }
    void chooseDefault(const QString& value)
    {
        // Focus comes first so the change happens in the combo being worked in; findText returns
        // -1 for text not in the list, which clears the choice.
        form->QZDBComboBox_FAST_DEFAULT->setFocus();
        form->QZDBComboBox_FAST_DEFAULT->setCurrentIndex(form->QZDBComboBox_FAST_DEFAULT->findText(value));
    }
    // Presses the picture button and picks `file` in the open dialog.
    void loadPicture(const QString& file)
    {
        // The handler is queued before the click, because the click opens the dialog modally and
        // only returns once it is closed.
        onNextModal([file](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            // If another window came up, its class name is printed to show what it was.
            ASSERT_TRUE(dialog) << modal->metaObject()->className();
            // As a person does: the whole name typed into the name box, then Enter.
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_TRUE(name);
            name->setFocus();
            name->setText(file);
            // Enter accepts the dialog with the full path typed in.
            QTest::keyClick(name, Qt::Key_Return);
        }, 60000); // a file dialog is slow to come up on a busy machine
        QTest::mouseClick(form->Button_Picture, Qt::LeftButton);
    }
    // Reads the given columns of every stored courier from the table itself, ordered by FAST_ID,
    // so results do not depend on what the form shows.
    QList<QStringList> stored(const QString& columns)
    {
        return rowsOf(t.db(), QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM QZ_FAST_NAME_TABLE ORDER BY FAST_ID"));
    }

    TestDatabase t;
    QTemporaryDir source;
    RecordingMessagePort port;
    // While scope lives, messages land in port instead of on screen, and the answers queued in
    // port reply to confirmations.
    ScopedMessagePort scope{port};
    // Declared after t because it is built from t.db(), and members are built in declaration
    // order.
    TQZQuery couriers{t.db(), QStringLiteral("couriers")};
    QList<CourierPicture> shown;
    TSelectFastNameEditForm* form = nullptr;
};

TEST_F(CourierEditor, ANewCourierGetsTheStandardSizeAndIsNotTheDefault)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("快递名称录入编辑窗口"));
    EXPECT_EQ(form->Button_Picture->text(), QStringLiteral("加载快递单图片"));
    // The OK button stays hidden in this use of the editor.
    EXPECT_FALSE(form->button_Ok->isVisible());
    // In these tests F5 starts a new record, F6 edits, F7 deletes, F8 saves and F9 leaves an edit.
    press(Qt::Key_F5);
    ASSERT_TRUE(couriers.isNewRecord());
    EXPECT_EQ(QApplication::focusWidget(), form->QZDBEdit_FAST_NAME);
    EXPECT_FALSE(form->Button_Picture->isEnabled()) << "a picture belongs to a stored courier";
    typeText(form->QZDBEdit_FAST_NAME, QStringLiteral("捷运"));
    form->QZDBEdit_FAST_STANDARD_MONEY->setFocus();
    typeText(form->QZDBEdit_FAST_STANDARD_MONEY, QStringLiteral("9.5"));
    // Whatever happened to the size in between, a new courier is saved at the standard size.
    couriers.setFieldValue(QStringLiteral("FAST_NAME_WIDTH"), 3);
    press(Qt::Key_F8);
    // A refused save leaves the row in edit; the recorded messages are printed to say why.
    ASSERT_FALSE(couriers.isEditing()) << port.texts().join(QLatin1Char('|')).toStdString();
    // last() is the new courier, because its clock-made id 260307093015 sorts after the fixture's
    // 2401... ids.
    EXPECT_EQ(stored(QStringLiteral("FAST_ID, FAST_NAME, FAST_STANDARD_MONEY, FAST_DEFAULT, FAST_NAME_WIDTH, FAST_NAME_HEIGHT")).last(),
              (QStringList{QStringLiteral("260307093015"), QStringLiteral("捷运"), QStringLiteral("9.5"), QStringLiteral("否"),
                           QStringLiteral("220"), QStringLiteral("120")}));
    // The two fixture couriers plus the new one.
    EXPECT_EQ(couriers.recordCount(), 3) << "the designer's list holds the new courier at once";
    EXPECT_TRUE(form->Button_Picture->isEnabled());
}

TEST_F(CourierEditor, ASecondDefaultIsRefusedAndTheDefaultMaySaveItselfAgain)
{
    // From the start the combo shows the default flag of the current record.
    EXPECT_EQ(form->QZDBComboBox_FAST_DEFAULT->currentText(), couriers.fieldText(QStringLiteral("FAST_DEFAULT")));
    select(QStringLiteral("中运"));
    EXPECT_EQ(form->QZDBComboBox_FAST_DEFAULT->currentText(), QStringLiteral("否"));
    press(Qt::Key_F6);
    chooseDefault(QStringLiteral("是"));
    // A second courier marked as default is refused with a message, and the row stays in edit so
    // the user can undo the choice.
    press(Qt::Key_F8);
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("只能有一个默认的快递")});
    EXPECT_TRUE(couriers.isEditing()) << "the row stays in edit";
    chooseDefault(QStringLiteral("否"));
    press(Qt::Key_F8);
    EXPECT_FALSE(couriers.isEditing());

    // Cleared so the next check sees only messages from re-saving the default courier.
    port.clear();
    select(QStringLiteral("顺达"));
    // Editing the one default courier and saving must pass: the one-default check must not count
    // that row against itself.
    press(Qt::Key_F6);
    form->QZDBEdit_NOTE->setFocus();
    typeText(form->QZDBEdit_NOTE, QStringLiteral("默认"));
    press(Qt::Key_F8);
    EXPECT_FALSE(couriers.isEditing());
    EXPECT_TRUE(port.texts().isEmpty()) << port.texts().join(QLatin1Char('|')).toStdString();
    // In FAST_ID order: the default courier with its new note, then the other with its note still
    // empty.
    EXPECT_EQ(stored(QStringLiteral("FAST_NAME, FAST_DEFAULT, NOTE")),
              (QList<QStringList>{{QStringLiteral("顺达"), QStringLiteral("是"), QStringLiteral("默认")},
                                  {QStringLiteral("中运"), QStringLiteral("否"), QString()}}));
}

TEST_F(CourierEditor, APictureLoadedIsShownAndABadOneSaysSoAndChangesNothing)
{
    select(QStringLiteral("顺达"));
    // writePicture returns the path of a 90 by 50 blue JPG, which is what gets typed into the
    // dialog.
    loadPicture(writePicture(source.filePath(QStringLiteral("form.jpg")), "JPG", QColor(0, 0, 255), {90, 50}));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first().show, PictureShow::Show);
    EXPECT_EQ(shown.first().image.size(), QSize(90, 50));
    // The stored extension comes from the loaded file, upper-cased with its dot.
    EXPECT_EQ(stored(QStringLiteral("PICTURE_EXTNAME")).first(), QStringList{QStringLiteral(".JPG")});

    // A .bmp that is not an image: the load fails with a message, no show request is made and the
    // stored extension stays .JPG.
    loadPicture(writeBytes(source.filePath(QStringLiteral("broken.bmp")), "BM not really"));
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("快递单图片装载过程发生错误")});
    EXPECT_EQ(shown.size(), 1);
    EXPECT_EQ(stored(QStringLiteral("PICTURE_EXTNAME")).first(), QStringList{QStringLiteral(".JPG")});
    // The window goes on working.
    press(Qt::Key_F6);
    EXPECT_TRUE(couriers.isEditing());
    // F9 ends the edit started by F6, proving the failed load left the window usable.
    press(Qt::Key_F9);
    EXPECT_FALSE(couriers.isEditing());
}

TEST_F(CourierEditor, DeletingAsksAndNoKeepsThePictureWhileYesTakesEverything)
{
    const QString picture = courierPicturePath(t.dataDirectory(), QStringLiteral("240101120001"));
    select(QStringLiteral("中运"));
    // The queued false answers the delete confirmation with no.
    port.queueAnswers({false});
    press(Qt::Key_F7);
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("请确认是否删除 ?")});
    EXPECT_TRUE(QFileInfo::exists(picture));
    // A "no" keeps both couriers as well as the picture.
    EXPECT_EQ(couriers.recordCount(), 2);

    port.queueAnswers({true});
    press(Qt::Key_F7);
    EXPECT_FALSE(QFileInfo::exists(picture));
    EXPECT_EQ(stored(QStringLiteral("FAST_NAME")), (QList<QStringList>{{QStringLiteral("顺达")}}));
    // The courier's layout row is deleted with it.
    EXPECT_EQ(rowsOf(t.db(), QStringLiteral("SELECT COUNT(*) FROM QZ_FAST_NAME_PRINT_TABLE")),
              (QList<QStringList>{{QStringLiteral("0")}}));
    ASSERT_FALSE(shown.isEmpty());
    // After the delete the remaining courier becomes current; it has no picture extension, so the
    // form asks to hide the picture.
    EXPECT_EQ(shown.last().show, PictureShow::Hide) << "the courier now current has no picture";
}

} // namespace qz
