// The form component on a real form offscreen: keys, the close refusal, the
// announcements to the main window, first show, destruction and the look.

#include "forms/ChildFormMessages.h"
#include "common/MessagePort.h"
#include "forms/QZChildUnit.h"
#include "forms/QZComboEditUnit.h"
#include "common/RecordingMessagePort.h"
#include "common/RunWideValues.h"
#include "common/AppErrors.h"
#include "common/ColorValue.h"
#include "forms/QZNDBGridUnit.h"
#include "forms/WidgetTag.h"
#include "data/QZDataSourceUnit.h"
#include "data/QZQueryUnit.h"
#include "support/TestDatabase.h"
#include "support/QtPrinting.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace qz {

namespace {

// A combo edit whose selection takes Enter while its list is dropped down.
class SelectingEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
    // Q_INVOKABLE lets Qt's meta-object system call this by name. The tests show that a true
    // result keeps the focus on the edit and a false one lets Enter move on; enterSeen counts
    // every call.
    Q_INVOKABLE bool handleEnterKey()
    {
        ++enterSeen;
        return listDropped;
    }
    bool listDropped = false;
    int enterSeen = 0;
};

} // namespace

class ChildForm : public testing::Test {
protected:
    void SetUp() override
    {
        // Fonts and colours come from run-wide values, so they are reset here; otherwise a change
        // made by one test would reach the next.
        resetRunWideValues();
        form = new QWidget;
        form->setWindowTitle(QStringLiteral("用户口令修改"));
        auto* layout = new QVBoxLayout(form);
        // The widgets are created in this order, which is also Qt's default tab order: edit1,
        // combo, grid, edit2, memo, then selecting.
        for (QWidget* w : std::initializer_list<QWidget*>{
                 edit1 = new QLineEdit(form), combo = new QComboBox(form), grid = new QTableWidget(3, 2, form),
                 edit2 = new QLineEdit(form), memo = new QPlainTextEdit(form), selecting = new SelectingEdit(form)})
            layout->addWidget(w);
        combo->addItems({QStringLiteral("甲"), QStringLiteral("乙")});
        // The grid starts on row 0, so Down is expected to give row 1 and Up to bring it back to
        // 0.
        grid->setCurrentCell(0, 0);
        // Only one TQZChild may exist per form; a later test shows that a second one throws.
        child = new TQZChild(form);
        child->setDatabase(&t.db());
        // DataBaseName must be set before rights can be written. Once it is cleared, WriteRight
        // fails with a message.
        child->DataBaseName = QString::fromLatin1(kDatabaseName);
    }
    // Deleting the form also deletes its children, including the component. Tests that free the
    // form themselves set the pointer to null, and deleting null does nothing.
    void TearDown() override { delete form; }

    void showActive()
    {
        // PrepareForm is called before the first show. The look test reads fonts and colours only
        // after this step.
        child->PrepareForm();
        form->show();
        QApplication::setActiveWindow(form);
        // QApplication::focusWidget is null while no window of the application is active, so press
        // needs an active form.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }
    // A key as the person presses it: to whatever has the focus.
    QWidget* press(Qt::Key key)
    {
        QTest::keyClick(QApplication::focusWidget(), key);
        // press returns the widget that has the focus after the key is handled, so each check
        // shows where the key moved it.
        return QApplication::focusWidget();
    }

    test::TestDatabase t;
    RecordingMessagePort port;
    ScopedMessagePort scope{port};
    QWidget* form = nullptr;
    QLineEdit* edit1 = nullptr;
    QComboBox* combo = nullptr;
    QTableWidget* grid = nullptr;
    QLineEdit* edit2 = nullptr;
    QPlainTextEdit* memo = nullptr;
    SelectingEdit* selecting = nullptr;
    TQZChild* child = nullptr;
};

TEST_F(ChildForm, EnterAndDownMoveOnInTabOrderUpGoesBackGridsAndMemosKeepTheirArrows)
{
    showActive();
    int formKeys = 0;
    // OnKeyDown only counts keys here and always returns false.
    child->OnKeyDown = [&](QKeyEvent*) {
        ++formKeys;
        return false;
    };
    edit1->setFocus();
    EXPECT_EQ(press(Qt::Key_Return), combo);
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(press(Qt::Key_Down), grid) << "Down leaves a combo box";
    // Down leaves the combo box without changing its current item.
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(press(Qt::Key_Down), grid) << "Down stays in a grid";
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(press(Qt::Key_Up), grid);
    EXPECT_EQ(grid->currentRow(), 0);
    EXPECT_EQ(press(Qt::Key_Enter), edit2) << "Enter leaves a grid";
    EXPECT_EQ(press(Qt::Key_Up), grid);
    edit2->setFocus();
    EXPECT_EQ(press(Qt::Key_Down), memo);
    EXPECT_EQ(press(Qt::Key_Return), memo) << "Enter is a new line in a memo";
    EXPECT_EQ(press(Qt::Key_Down), memo);
    // The memo keeps Return and Down for itself: Return added one line break and Down moved
    // nothing.
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("\n"));
    // The nine presses above are Return, Down, Down, Up, Enter, Up, Down, Return and Down.
    EXPECT_EQ(formKeys, 9) << "the form's own handler sees every key after the step";

    // With Options set to moEnter, Down no longer moves on. After EnterMove is also set to false,
    // Return no longer moves on either.
    child->Options = moEnter;
    edit1->setFocus();
    EXPECT_EQ(press(Qt::Key_Down), edit1);
    child->EnterMove = false;
    EXPECT_EQ(press(Qt::Key_Return), edit1);
}

TEST_F(ChildForm, AComboEditsSelectionGetsEnterFirst)
{
    showActive();
    selecting->setFocus();
    selecting->listDropped = true;
    // While listDropped is true, handleEnterKey returns true and the focus stays. Once it is
    // false, Enter moves on, and both presses reach the edit.
    EXPECT_EQ(press(Qt::Key_Return), selecting);
    selecting->listDropped = false;
    EXPECT_NE(press(Qt::Key_Return), selecting);
    EXPECT_EQ(selecting->enterSeen, 2);
}

TEST_F(ChildForm, ADataComboEditsSelectActionDecidesWhetherEnterMovesOn)
{
    // The box is added after SetUp, so it comes last in the form's tab order.
    auto* box = new TQZDBComboEdit(form);
    form->layout()->addWidget(box);
    showActive();
    box->setFocus();
    EXPECT_NE(press(Qt::Key_Return), box) << "without a select action Enter moves on";
    int runs = 0;
    bool taken = false;
    // The select action returns whether a value was taken. runs reaches 2 because the press made
    // before the action was set does not count.
    box->setSelectAction([&] {
        ++runs;
        return taken;
    });
    box->setFocus();
    EXPECT_EQ(press(Qt::Key_Return), box) << "no value taken: the focus stays";
    taken = true;
    EXPECT_NE(press(Qt::Key_Return), box) << "a value taken: on to the next box";
    EXPECT_EQ(runs, 2);
}

TEST_F(ChildForm, AFormWhoseDataSetIsBeingAddedToRefusesToCloseUntilCancelled)
{
    auto* query = new TQZQuery(t.db(), QStringLiteral("Query"), form);
    query->setTableName(QStringLiteral("SYS_ID_TABLE"));
    auto* lookup = new TQZQuery(t.db(), QStringLiteral("LookupQuery"), form);
    lookup->setTableName(QStringLiteral("SYS_ID_TABLE"));
    setWidgetTag(lookup, 1); // a query the form does not edit through
    showActive();
    QSignalSpy closed(&childFormMessages(), &ChildFormMessages::QZCloseFormMessage);
    // The identifier is given on show. The close announcement carries it and clears it afterwards.
    const qint64 id = child->identifier();
    ASSERT_NE(id, ChildFormMessages::kNoIdentifier);

    lookup->OpenQuery();
    ASSERT_TRUE(lookup->AppendRecord());
    // The tagged lookup is still appending and does not stop the close, so the form is shown again
    // to go on.
    EXPECT_TRUE(form->close()) << "a data set with another Tag does not hold the form";
    form->show();

    query->OpenQuery();
    ASSERT_TRUE(query->AppendRecord());
    // An untagged query in append state refuses the close, and the warning text reaches the port.
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("必须先保存或取消新增的数据或修改后的数据")});

    query->CancelRecord();
    bool formAsked = false;
    // The assignment expression returns true, so the form's own handler both records that it was
    // asked and allows the close.
    child->OnCloseQuery = [&] { return formAsked = true; };
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(formAsked);
    // The close announcement is counted only after pending events have run.
    QCoreApplication::processEvents();
    ASSERT_EQ(closed.count(), 1) << "announced once, by its identifier";
    EXPECT_EQ(closed.at(0).at(0).toLongLong(), id);
    EXPECT_EQ(child->identifier(), ChildFormMessages::kNoIdentifier);
}

TEST_F(ChildForm, TheFormsOwnCloseHandlerCanStillRefuse)
{
    showActive();
    QSignalSpy closed(&childFormMessages(), &ChildFormMessages::QZCloseFormMessage);
    // A refusal from OnCloseQuery sends no announcement and leaves the identifier in place.
    child->OnCloseQuery = [] { return false; };
    EXPECT_FALSE(form->close());
    QCoreApplication::processEvents();
    EXPECT_EQ(closed.count(), 0);
    EXPECT_NE(child->identifier(), ChildFormMessages::kNoIdentifier);
}

TEST_F(ChildForm, TheShowHandlerRunsOnTheFirstShowOnly)
{
    int shows = 0;
    child->OnShow = [&] { ++shows; };
    showActive();
    form->hide();
    form->show();
    // Hiding and showing again does not run OnShow a second time.
    EXPECT_EQ(shows, 1);
}

// A form with a record grid whose first column the person widened.
class ChildFormWithGrid : public ChildForm {
protected:
    void SetUp() override
    {
        ChildForm::SetUp();
        query = new TQZQuery(t.db(), QStringLiteral("Query"), form);
        query->setSql(QStringLiteral("SELECT CLIENT_NAME, FAST_MONEY FROM QZ_CLIENT_TABLE"));
        recordGrid = new TQZNDBGrid(form);
        recordGrid->setObjectName(QStringLiteral("DBGrid1"));
        // Column widths are stored in SYS_DBGRID_SET_TABLE under this form name and user id.
        // setSetColWidthChange(true) turns storing on, which is how the widened first column ends
        // up as 200.
        recordGrid->setSettingsTarget(&t.db(), QStringLiteral("SYS_DBGRID_SET_TABLE"), QStringLiteral("PasswordForm"),
                                      QStringLiteral("G001"));
        recordGrid->setSetColWidthChange(true);
        recordGrid->setDataSet(query);
        form->layout()->addWidget(recordGrid);
        query->OpenQuery();
        showActive();
        // The section is resized after the form is shown, once the grid has its columns from the
        // open query.
        recordGrid->horizontalHeader()->resizeSection(0, 200);
    }
    QList<QStringList> storedWidths()
    {
        return test::rowsOf(t.db(), QStringLiteral("SELECT FIELD_NAME, FIELD_WIDTH FROM SYS_DBGRID_SET_TABLE "
                                                   "WHERE FIELD_NAME = 'CLIENT_NAME'"));
    }

    TQZQuery* query = nullptr;
    TQZNDBGrid* recordGrid = nullptr;
};

TEST_F(ChildFormWithGrid, ClosedAndFreedTheDataSetsCloseTheGridsKeepTheirColumnsThenTheFormsHandlerRuns)
{
    QStringList steps;
    // The handler records whether the query is still open, so the expected "form" alone shows the
    // data sets were closed before OnDestroy ran.
    child->OnDestroy = [&] { steps << (query->isOpen() ? QStringLiteral("form, query open") : QStringLiteral("form")); };
    form->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QWidget> alive(form);
    form->close();
    // With WA_DeleteOnClose the close only posts a deferred delete, which is carried out here; the
    // QPointer then turns null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive);
    // The form is already freed, so TearDown must not delete it a second time.
    form = nullptr;
    EXPECT_EQ(steps, QStringList{QStringLiteral("form")});
    EXPECT_EQ(storedWidths(), (QList<QStringList>{{"CLIENT_NAME", "200"}}));
    EXPECT_EQ(t.db().openDataSetCount(), 0);
}

TEST_F(ChildFormWithGrid, DeletedDirectlyTheFormStillClosesItsDataSetsAndKeepsItsColumns)
{
    // Even a plain delete without close stores the widths and closes every open data set.
    delete form;
    form = nullptr;
    EXPECT_EQ(storedWidths(), (QList<QStringList>{{"CLIENT_NAME", "200"}}));
    EXPECT_EQ(t.db().openDataSetCount(), 0);
}

TEST_F(ChildForm, ASecondComponentOnOneFormIsRefused)
{
    try {
        // The constructor throws MessageError. Afterwards the form still holds a single TQZChild.
        new TQZChild(form);
        FAIL() << "no error";
    } catch (const MessageError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("TQZChild控件只能有一个"));
    }
    EXPECT_EQ(form->findChildren<TQZChild*>().size(), 1);
}

TEST_F(ChildForm, TheLookFollowsClassAndTag)
{
    // Tags decide the look. Untagged widgets get the default font. Tag 1 keeps its own font, tag
    // 10 keeps only its point size, and tag 3 gets the label colour. Tag 100 gets the edit colour,
    // which turns into the focus colour while focused; on a grid it selects whole rows.
    auto* label = new QLabel(QStringLiteral("用户编号"), form);
    auto* taggedLabel = new QLabel(QStringLiteral("标题"), form);
    setWidgetTag(taggedLabel, 1);
    taggedLabel->setFont(QFont(QStringLiteral("黑体"), 16));
    auto* bigEdit = new QLineEdit(form);
    setWidgetTag(bigEdit, 10);
    bigEdit->setFont(QFont(QStringLiteral("黑体"), 14));
    auto* shownOnly = new QLineEdit(form);
    setWidgetTag(shownOnly, 3);
    auto* input = new QLineEdit(form);
    setWidgetTag(input, 100);
    auto* rowGrid = new QTableWidget(2, 2, form);
    setWidgetTag(rowGrid, 100);
    auto* source = new TQZDataSource(form);
    form->layout()->addWidget(label);
    form->layout()->addWidget(input);

    showActive();
    const RunWideValues& v = runWide();
    const auto base = [](QWidget* w) { return bgrFromColor(w->palette().color(QPalette::Base)); };
    EXPECT_EQ(label->font().family(), QStringLiteral("宋体"));
    EXPECT_EQ(label->font().pointSize(), 9);
    EXPECT_EQ(taggedLabel->font().family(), QStringLiteral("黑体"));
    EXPECT_EQ(bigEdit->font().family(), QStringLiteral("宋体"));
    EXPECT_EQ(bigEdit->font().pointSize(), 14);
    EXPECT_EQ(edit1->font().pointSize(), 9);
    // The untagged edit1 gets the browse colour, not the edit colour.
    EXPECT_EQ(base(edit1), v.DefaultBrowseColor);
    EXPECT_EQ(base(shownOnly), v.DefaultLabelColor);
    EXPECT_EQ(base(input), v.DefaultEditColor);
    input->setFocus();
    EXPECT_EQ(base(input), v.DefaultFocusColor);
    edit1->setFocus();
    EXPECT_EQ(base(input), v.DefaultEditColor);
    EXPECT_EQ(base(grid), v.DefaultBrowseColor);
    EXPECT_EQ(grid->viewport()->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(grid->selectionBehavior(), QAbstractItemView::SelectItems);
    EXPECT_EQ(rowGrid->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(source->BrowseColor, v.DefaultBrowseColor);
    EXPECT_EQ(source->EditColor, v.DefaultEditColor);
}

TEST_F(ChildForm, RightsAreReadAndWrittenThroughTheComponent)
{
    // The right is written and then read back with the same user and numbers. GetUserRights then
    // reports that this user may browse but not add.
    EXPECT_TRUE(child->WriteRight(QStringLiteral("G003"), 1, QStringLiteral("是"), 3, 2));
    EXPECT_EQ(child->ReadRight(QStringLiteral("G003"), 1, 2, 3), QStringLiteral("是"));
    const TUserRights rights =
        child->GetUserRights(QStringLiteral("快递单据管理"), QStringLiteral("快递名称录入编辑"), QStringLiteral("G003"));
    EXPECT_TRUE(rights.browse && rights.found && !rights.add);

    child->DataBaseName.clear();
    // With DataBaseName empty, WriteRight fails with a message, and the value stored earlier is
    // still read back.
    EXPECT_FALSE(child->WriteRight(QStringLiteral("G003"), 1, QStringLiteral("否"), 3, 2));
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("DataBaseName必须有一个值")});
    EXPECT_EQ(child->ReadRight(QStringLiteral("G003"), 1, 2, 3), QStringLiteral("是"));
}

} // namespace qz

#include "QZChildTest.moc"
