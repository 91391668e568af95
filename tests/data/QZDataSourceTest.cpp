#include "FakeControls.h"
#include "QZQueryTestSupport.h"

#include "data/QZDataSourceUnit.h"

using namespace qz;
using namespace qz::test;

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
        query->CloseQuery();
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
        query->CancelRecord();
    }
}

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
