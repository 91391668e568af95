/*
 * Tests the data source that stands between a query and a form's controls. On each state change it
 * enables the role buttons and speed buttons, sets each control's read-only, enabled, button and
 * colour state from its tag, and runs the form's hooked handler. It forgets controls, buttons and
 * a query destroyed before it. A query keeps working with its own copies of the rules after the
 * form that gave them is gone.
 */
#include "FakeControls.h"
#include "QZQueryTestSupport.h"

#include "ClientRules.h"

#include "common/AppErrors.h"
#include "data/QZDataSourceUnit.h"
#include "data/QZGridLink.h"

#include <QPointer>

using namespace qz;
using namespace qz::test;

// The fixture wires four role buttons and one speed button, with colouring on and a handler
// counting state changes, over a query holding one client.
class DataSource : public QueryFixture {
protected:
    DataSource()
    {
        query = clientQuery();
        source.setDataSet(query.get());
        source.ActiveColor = true;
        source.addButton(TQZDataSource::ButtonRole::Add, &add);
        source.addButton(TQZDataSource::ButtonRole::Edit, &edit);
        source.addButton(TQZDataSource::ButtonRole::Save, &save);
        source.addButton(TQZDataSource::ButtonRole::Delete, &remove);
        source.addSpeedButton(&speed);
        source.HookStateChange([this] { ++formHandlerRuns; });
        addClient(QStringLiteral("R1"), QStringLiteral("甲"));
    }

    std::unique_ptr<TQZQuery> query;
    TQZDataSource source;
    FakeControl add{QStringLiteral("button_add"), 0, QZControl::Kind::Button};
    FakeControl edit{QStringLiteral("button_edit"), 0, QZControl::Kind::Button};
    FakeControl save{QStringLiteral("button_save"), 0, QZControl::Kind::Button};
    FakeControl remove{QStringLiteral("button_delete"), 0, QZControl::Kind::Button};
    FakeControl speed{QStringLiteral("SpeedButton1"), 0, QZControl::Kind::Button};
    int formHandlerRuns = 0;
};

TEST_F(DataSource, ButtonsFollowTheStateAndTheRights)
{
    // With delete rights off, the delete button stays disabled while browsing. Editing disables
    // add and the speed button and enables save. Opening and editing are two state changes, hence
    // two handler runs.
    source.RightDelete = false;
    query->OpenQuery();
    EXPECT_TRUE(add.enabled);
    EXPECT_TRUE(edit.enabled);
    EXPECT_FALSE(save.enabled);
    EXPECT_FALSE(remove.enabled);
    EXPECT_TRUE(speed.enabled);
    query->EditRecord();
    EXPECT_FALSE(add.enabled);
    EXPECT_TRUE(save.enabled);
    EXPECT_FALSE(speed.enabled);
    EXPECT_EQ(formHandlerRuns, 2);
}

// Each tag fixes a browse look and an edit look. Tag 0 is locked only while browsing, and tags 2
// and 3 stay read-only in both states, with tag 3 also leaving the tab order. Tag 5 and the Other
// control tagged 30 are disabled while editing, and tag 100 is never locked. Drop-downs 1, 6 and 7
// lose their button in one state. Coloured controls turn from 0x00E2FCF8 while browsing to white
// while editing.
TEST_F(DataSource, ControlsAreLockedAndColouredByTheirTag)
{
    struct Case {
        int tag;
        QZControl::Kind kind;
        bool browseReadOnly, editReadOnly;
        bool browseEnabled, editEnabled;
        bool browseButton, editButton;
        bool coloured;
    };
    using K = QZControl::Kind;
    const QList<Case> cases = {
        {0, K::Input, true, false, true, true, true, true, true},
        {1, K::DropDown, true, false, true, true, false, true, true},
        {2, K::Input, true, true, true, true, true, true, true},
        {3, K::Input, true, true, true, true, true, true, true},
        {5, K::Input, false, false, true, false, true, true, false},
        {6, K::DropDown, true, false, true, true, true, false, true},
        {7, K::DropDown, true, true, true, true, true, false, true},
        {30, K::Other, false, false, true, false, true, true, false},
        {100, K::Input, false, false, true, true, true, true, false},
    };
    for (const Case& c : cases) {
        FakeControl control(QStringLiteral("c"), c.tag, c.kind);
        source.setControls({&control});
        query->OpenQuery();
        EXPECT_EQ(control.readOnly, c.browseReadOnly) << c.tag;
        EXPECT_EQ(control.enabled, c.browseEnabled) << c.tag;
        EXPECT_EQ(control.buttonEnabled, c.browseButton) << c.tag;
        EXPECT_EQ(control.color, c.coloured ? 0x00E2FCF8u : 0u) << c.tag;
        query->EditRecord();
        EXPECT_EQ(control.readOnly, c.editReadOnly) << c.tag;
        EXPECT_EQ(control.enabled, c.editEnabled) << c.tag;
        EXPECT_EQ(control.buttonEnabled, c.editButton) << c.tag;
        EXPECT_EQ(control.color, c.coloured ? 0x00FFFFFFu : 0u) << c.tag;
        if (c.tag == 3)
            EXPECT_FALSE(control.tabStop);
        // Cancel and close reset the query, so the next case starts browsing again.
        query->CancelRecord();
        query->CloseQuery(); // while this pass's control still lives
    }
}

// With IS_DETAIL_CHANGE set, a control tagged 500 is read-only while browsing, but a tag 0 control
// is left editable, unlike its usual browse look.
TEST_F(DataSource, DetailSourcesGovernOnlyTheFiveHundreds)
{
    source.IS_DETAIL_CHANGE = true;
    FakeControl master(QStringLiteral("m"), 0);
    FakeControl detail(QStringLiteral("d"), 500);
    source.setControls({&master, &detail});
    query->OpenQuery();
    EXPECT_FALSE(master.readOnly);
    EXPECT_TRUE(detail.readOnly);
}

// VerifyRecord works on the record without restyling, so a colour cleared by hand stays 0 and
// ActiveColor is still on afterwards.
TEST_F(DataSource, SilentWorkDoesNotRestyle)
{
    FakeControl box(QStringLiteral("box"), 0);
    source.setControls({&box});
    query->OpenQuery();
    box.color = 0;
    EXPECT_TRUE(query->VerifyRecord(QStringLiteral("已打单")));
    EXPECT_EQ(box.color, 0u);
    EXPECT_TRUE(source.ActiveColor);
}

// The named active control is focused on each edit or append and takes the focus colour when
// editing. An appended record shows the editing white instead. A key control tagged 5 is skipped
// on append, and silent verification neither focuses nor colours.
TEST_F(DataSource, TheActiveControlIsFocusedAndColouredWhenEditingStarts)
{
    FakeControl box(QStringLiteral("box"), 0);
    FakeControl keyBox(QStringLiteral("keyBox"), 5);
    source.setControls({&box, &keyBox});
    query->setColorOnFocus(0x00123456);
    query->setActiveControl(QStringLiteral("box"));
    query->OpenQuery();
    query->EditRecord();
    EXPECT_EQ(box.focusCount, 1);
    EXPECT_EQ(box.color, 0x00123456u);
    query->CancelRecord();
    ASSERT_TRUE(query->AppendRecord());
    EXPECT_EQ(box.focusCount, 2);
    EXPECT_EQ(box.color, 0x00FFFFFFu); // a new record keeps the editing colour
    query->CancelRecord();
    // A key box is not focused for a new record, whose key the rules fill.
    query->setActiveControl(QStringLiteral("keyBox"));
    ASSERT_TRUE(query->AppendRecord());
    EXPECT_EQ(keyBox.focusCount, 0);
    query->CancelRecord();
    query->EditRecord();
    EXPECT_EQ(keyBox.focusCount, 1);
    query->CancelRecord();
    // Silent work neither focuses nor colours.
    EXPECT_TRUE(query->VerifyRecord(QStringLiteral("已打单")));
    EXPECT_EQ(keyBox.focusCount, 1);
}

// Controls and buttons destroyed while registered are skipped by later restyles and rights passes,
// and controlByName no longer finds them. The surviving control still turns editable and then
// locked again.
TEST_F(DataSource, ForgetsControlsDestroyedBeforeIt)
{
    FakeControl survivor(QStringLiteral("survivor"), 0);
    auto gone = std::make_unique<FakeControl>(QStringLiteral("gone"), 0);
    auto goneButton = std::make_unique<FakeControl>(QStringLiteral("button_cancel"), 0, QZControl::Kind::Button);
    auto goneSpeed = std::make_unique<FakeControl>(QStringLiteral("SpeedButton2"), 0, QZControl::Kind::Button);
    source.setControls({gone.get(), &survivor});
    source.addButton(TQZDataSource::ButtonRole::Cancel, goneButton.get());
    source.addSpeedButton(goneSpeed.get());
    query->setActiveControl(QStringLiteral("gone"));
    query->OpenQuery();
    gone.reset();
    goneButton.reset();
    goneSpeed.reset();
    query->EditRecord();
    EXPECT_FALSE(survivor.readOnly);
    query->CancelRecord();
    query->CloseQuery();
    source.Restyle();
    source.ApplyRights();
    EXPECT_TRUE(survivor.readOnly);
    EXPECT_EQ(source.controlByName(QStringLiteral("gone")), nullptr);
}

// A form's parts die in either order: the form (with its data source,
// controls and grids) before the query it was given, or the query first.
TEST_F(DataSource, AnOwnerDestroyedBeforeItsQueryLeavesTheQueryWorking)
{
    addClient(QStringLiteral("R2"), QStringLiteral("乙"));
    {
        ClientRules rules(formValues(), false, true);
        query->SetInsertRules(rules.inserts);
        query->SetCheckRules(rules.checks);
        query->SetEditRules(rules.edits);
    } // the form's lists go; the query keeps its own
    FakeGrid grid;
    // The query itself disables the grid while editing and enables it again after cancelling.
    query->addGrid(&grid);
    auto owner = std::make_unique<QObject>();
    // The data source is a child of a plain QObject, so resetting that owner deletes it and the
    // QPointer turns null.
    QPointer<TQZDataSource> formSource = new TQZDataSource(owner.get());
    auto box = std::make_unique<FakeControl>(QStringLiteral("box"), 0, QZControl::Kind::Input,
                                             QStringLiteral("CLIENT_ORDER_ID"));
    formSource->setDataSet(query.get());
    formSource->setControls({box.get()});
    formSource->ActiveColor = true;
    formSource->HookStateChange();
    query->setControls({box.get()});
    query->setActiveControl(QStringLiteral("box"));
    query->OpenQuery();
    query->EditRecord();
    EXPECT_FALSE(grid.enabled);
    query->CancelRecord();
    EXPECT_TRUE(grid.enabled);

    box.reset();
    owner.reset();
    EXPECT_TRUE(formSource.isNull());
    ASSERT_TRUE(query->AppendRecord());
    EXPECT_FALSE(query->fieldText(QStringLiteral("CLIENT_RECORD_ID")).isEmpty()); // the copied insert rules ran
    query->setFieldValue(QStringLiteral("CLIENT_ORDER_ID"), QStringLiteral("O1"));
    ASSERT_TRUE(query->SaveRecord());
    now = now.addSecs(1); // the next time-stamped record number
    ASSERT_TRUE(query->AppendRecord());
    query->setFieldValue(QStringLiteral("CLIENT_ORDER_ID"), QStringLiteral("O1"));
    EXPECT_THROW(query->SaveRecord(), SilentAbort); // the copied check still refuses, with no box to focus
    EXPECT_EQ(port.texts().last(), QStringLiteral("订单编号重复"));
    query->CancelRecord();
    // The grid is local to this test while the query lives on in the fixture, so it is detached
    // before the test ends.
    query->removeGrid(&grid);
    query->CloseQuery();
}

// Destroying the query clears the source's data set, and a restyle with no query gives the browse
// look and button states. A new query can then be attached and drives the controls again.
TEST_F(DataSource, AQueryDestroyedBeforeItsDataSourceIsForgotten)
{
    FakeControl box(QStringLiteral("box"), 0);
    source.setControls({&box});
    query->OpenQuery();
    query->EditRecord();
    EXPECT_FALSE(box.readOnly);
    query.reset();
    EXPECT_EQ(source.dataSet(), nullptr);
    source.Restyle(); // no query: the browsing look
    EXPECT_TRUE(box.readOnly);
    EXPECT_TRUE(add.enabled);
    EXPECT_FALSE(save.enabled);

    query = clientQuery();
    source.setDataSet(query.get());
    query->OpenQuery();
    query->EditRecord();
    EXPECT_FALSE(box.readOnly);
}
