// The per-user column layout of a grid, without a screen.

#include "common/MessagePort.h"
#include "common/RecordingMessagePort.h"
#include "forms/GridColumnSettings.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace qz {

// The fixture gives each test four field descriptions with different footers and a settings object
// for the user O'K, already loaded. All messages go to the recording port.
class GridSettings : public testing::Test {
protected:
    void SetUp() override
    {
        // The footers are none, @Sum, @Count and the fixed text 合计. The narrowing test checks
        // which of these keep a very narrow column visible.
        descriptions = {
            describe("CLIENT_NAME", "收货人", ""),
            describe("FAST_MONEY", "运费", "@Sum"),
            describe("CLIENT_ORDER_ID", "发件编号", "@Count"),
            describe("CLIENT_RECORD_ID", "记录编号", QStringLiteral("合计")),
        };
        // The apostrophe in the user name checks that every statement doubles it, as 'O''K'.
        settings = make(QStringLiteral("O'K"));
    }

    static TFieldsData describe(const char* field, const char* caption, const QString& footer)
    {
        TFieldsData d;
        d.fieldName = QString::fromLatin1(field);
        d.caption = QString::fromUtf8(caption);
        d.footerKind = footer;
        return d;
    }

    // Each call wires a fresh object to the same database and loads at once. An object made after
    // a save therefore reads what an earlier object wrote.
    std::unique_ptr<GridColumnSettings> make(const QString& user, const QString& grid = QStringLiteral("DBGrid1"))
    {
        auto s = std::make_unique<GridColumnSettings>();
        s->setDatabase(&t.db());
        s->setUserId(user);
        s->setFormName(QStringLiteral("MainForm"));
        s->setGridName(grid);
        // With this flag true, resizes and moves turn into statements. The third test shows that
        // with it false nothing is stored.
        s->SetColWidthChange = true;
        s->SetFieldDescriptions(&descriptions);
        s->LoadColumnSettings();
        return s;
    }

    // The column state handed to each save: four columns of 100 pixels in positions 0 to 3.
    QList<GridColumnState> shown() const
    {
        return {{QStringLiteral("CLIENT_NAME"), 100, 0},
                {QStringLiteral("FAST_MONEY"), 100, 1},
                {QStringLiteral("CLIENT_ORDER_ID"), 100, 2},
                {QStringLiteral("CLIENT_RECORD_ID"), 100, 3}};
    }

    // Finds the plan by field name.
    bool visible(const GridColumnSettings& s, const QString& field) const
    {
        for (const GridColumnPlan& plan : s.columnPlans())
            if (plan.fieldName == field)
                return plan.visible;
        // A missing field records a failure and returns false, so the caller's expectation fails
        // as well.
        ADD_FAILURE() << "no plan for " << field.toStdString();
        return false;
    }

    // Counts stored rows that match a raw SQL condition. The default 1=1 counts every row.
    int storedRows(const QString& condition = QStringLiteral("1=1"))
    {
        return test::rowsOf(t.db(), QStringLiteral("SELECT USE_ID FROM SYS_DBGRID_SET_TABLE WHERE ") + condition).size();
    }

    test::TestDatabase t;
    // port is declared before scope, so it exists when scope is built and is destroyed after it.
    RecordingMessagePort port;
    ScopedMessagePort scope{port};
    TFieldsDataArray descriptions;
    // Declared last so it is destroyed first, before the database in t that it points at.
    std::unique_ptr<GridColumnSettings> settings;
};

TEST_F(GridSettings, StatementsQuoteTheUserSoAQuotedUserKeepsHisLayout)
{
    // With the flag on, FIELD_ORDER is selected and used for sorting. With it off, the load drops
    // FIELD_ORDER and sorts by FIELD_NAME.
    EXPECT_EQ(settings->loadStatement(),
              QStringLiteral("SELECT FIELD_WIDTH,FIELD_NAME,FIELD_ORDER FROM SYS_DBGRID_SET_TABLE WHERE USE_ID = 'O''K' "
                             "AND FORM_NAME = 'MainForm' AND DBGRID_NAME = 'DBGrid1' ORDER BY FIELD_ORDER"));
    settings->SetColWidthChange = false;
    EXPECT_EQ(settings->loadStatement(),
              QStringLiteral("SELECT FIELD_WIDTH,FIELD_NAME FROM SYS_DBGRID_SET_TABLE WHERE USE_ID = 'O''K' "
                             "AND FORM_NAME = 'MainForm' AND DBGRID_NAME = 'DBGrid1' ORDER BY FIELD_NAME"));
    settings->SetColWidthChange = true;

    // After one resize, a first save gives one INSERT for each of the 4 shown columns, and the
    // resized column carries 200.
    settings->columnResized({QStringLiteral("CLIENT_NAME"), 200, 0}, true);
    const QStringList statements = settings->saveStatements(shown());
    ASSERT_EQ(statements.size(), 4) << "a first save stores every shown column";
    EXPECT_EQ(statements.first(),
              QStringLiteral("INSERT INTO SYS_DBGRID_SET_TABLE(USE_ID,FORM_NAME,DBGRID_NAME,FIELD_NAME,FIELD_WIDTH,"
                             "FIELD_ORDER) VALUES('O''K','MainForm','DBGrid1','CLIENT_NAME',200,0)"));
    // A successful save must raise no message.
    settings->SaveColumnSettings(shown());
    EXPECT_TRUE(port.messages().isEmpty());

    auto again = make(QStringLiteral("O'K"));
    const auto saved = again->savedColumnSettings();
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->size(), 4);
    EXPECT_EQ(saved->first().fieldName, QStringLiteral("CLIENT_NAME"));
    EXPECT_EQ(saved->first().pixelWidth, 200);

    // Once rows exist, only the changed column gets an UPDATE. The two spaces after WHERE are part
    // of the compared text.
    again->columnResized({QStringLiteral("CLIENT_NAME"), 300, 0}, true);
    EXPECT_EQ(again->saveStatements(shown()),
              QStringList{QStringLiteral("UPDATE SYS_DBGRID_SET_TABLE SET FIELD_WIDTH = 300,FIELD_ORDER = 0 WHERE  "
                                         "USE_ID = 'O''K' AND FORM_NAME = 'MainForm' AND DBGRID_NAME = 'DBGrid1' "
                                         "AND FIELD_NAME = 'CLIENT_NAME'")});
    // The user O sees nothing of O'K's rows.
    EXPECT_FALSE(make(QStringLiteral("O"))->savedColumnSettings().has_value()) << "another user has no layout";
}

TEST_F(GridSettings, NarrowingALittleStoresNothingAndNarrowingToTenCharactersHidesUnlessCounted)
{
    // Per the test's own comments, 100 pixels is 16 characters, 92 is 15, 108 is 17 and 60 is 10.
    // A change of one character either way stores nothing.
    settings->columnResized({QStringLiteral("CLIENT_NAME"), 100, 0}, true);
    settings->SaveColumnSettings(shown()); // every column stored at 100 pixels, 16 characters
    ASSERT_EQ(storedRows(), 4);

    auto s = make(QStringLiteral("O'K"));
    s->columnResized({QStringLiteral("CLIENT_NAME"), 92, 0}, true); // 15 characters
    s->columnResized({QStringLiteral("FAST_MONEY"), 108, 1}, true); // 17 characters
    EXPECT_TRUE(s->saveStatements(shown()).isEmpty());

    // With the second argument false, the data set is closed and the resize is not recorded.
    s->columnResized({QStringLiteral("CLIENT_NAME"), 60, 0}, false); // the data set is closed
    EXPECT_TRUE(s->saveStatements(shown()).isEmpty());

    // All four columns go down to 10 characters, so each gets an UPDATE: 4 statements.
    for (const char* field : {"CLIENT_NAME", "FAST_MONEY", "CLIENT_ORDER_ID", "CLIENT_RECORD_ID"})
        s->columnResized({QString::fromLatin1(field), 60, 0}, true); // 10 characters
    EXPECT_EQ(s->saveStatements(shown()).size(), 4);
    s->SaveColumnSettings(shown());

    // After reloading, columns at 10 characters are hidden unless their footer is @Sum or @Count.
    auto next = make(QStringLiteral("O'K"));
    EXPECT_FALSE(visible(*next, QStringLiteral("CLIENT_NAME")));
    EXPECT_TRUE(visible(*next, QStringLiteral("FAST_MONEY"))) << "a sum stays in sight";
    EXPECT_TRUE(visible(*next, QStringLiteral("CLIENT_ORDER_ID"))) << "a count stays in sight";
    EXPECT_FALSE(visible(*next, QStringLiteral("CLIENT_RECORD_ID"))) << "a fixed text such as 合计 does not protect";
}

TEST_F(GridSettings, WithoutColumnChangesNothingCountsAndDescriptionsHideByWidth)
{
    // With the flag off, neither a resize to 10 pixels nor a move produces a statement.
    settings->SetColWidthChange = false;
    settings->columnResized({QStringLiteral("CLIENT_NAME"), 10, 0}, true);
    settings->columnsMoved(shown());
    EXPECT_TRUE(settings->saveStatements(shown()).isEmpty());

    // descriptions is held through a pointer, and the test expects these edits to show in
    // columnPlans without reloading.
    descriptions[0].displayWidth = -1;
    descriptions[1].displayWidth = -2;
    descriptions[2].visible = false;
    descriptions[3].displayWidth = 12;
    // A negative displayWidth (-1 or -2) hides the column, and so does visible = false.
    EXPECT_FALSE(visible(*settings, QStringLiteral("CLIENT_NAME")));
    EXPECT_FALSE(visible(*settings, QStringLiteral("FAST_MONEY")));
    EXPECT_FALSE(visible(*settings, QStringLiteral("CLIENT_ORDER_ID")));
    EXPECT_TRUE(visible(*settings, QStringLiteral("CLIENT_RECORD_ID")));
    // A displayWidth of 12 characters is expected to become 75 pixels.
    EXPECT_EQ(settings->columnPlans().at(3).pixelWidth, 75);
}

TEST_F(GridSettings, MovingRemembersEveryColumnsPosition)
{
    QList<GridColumnState> moved = shown();
    // Swapping positions 0 and 3 puts CLIENT_RECORD_ID first. The reload reads rows sorted by
    // FIELD_ORDER, so it comes back first and CLIENT_NAME last.
    std::swap(moved[0].index, moved[3].index);
    settings->columnsMoved(moved);
    settings->SaveColumnSettings(moved);
    auto next = make(QStringLiteral("O'K"));
    const auto saved = next->savedColumnSettings();
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->first().fieldName, QStringLiteral("CLIENT_RECORD_ID"));
    EXPECT_EQ(saved->last().fieldName, QStringLiteral("CLIENT_NAME"));
}

TEST_F(GridSettings, RestoringTheDefaultAsksDeletesAndBlocksSavingAtClosing)
{
    // Three layouts of 4 rows each (O'K on DBGrid1, G002 on DBGrid1, G002 on DBGrid2) give 12
    // rows.
    settings->columnsMoved(shown());
    settings->SaveColumnSettings(shown());
    auto other = make(QStringLiteral("G002"));
    other->columnsMoved(shown());
    other->SaveColumnSettings(shown());
    auto otherGrid = make(QStringLiteral("G002"), QStringLiteral("DBGrid2"));
    otherGrid->columnsMoved(shown());
    otherGrid->SaveColumnSettings(shown());
    ASSERT_EQ(storedRows(), 12);

    // The queued answer false declines the question, so nothing is deleted.
    port.queueAnswers({false});
    EXPECT_FALSE(settings->RestoreDefaultLayout());
    EXPECT_EQ(storedRows(), 12);

    // Answering true deletes only O'K's 4 rows, leaving 12 − 4 = 8, and then tells the user to
    // reopen the window.
    port.queueAnswers({true});
    EXPECT_TRUE(settings->RestoreDefaultLayout());
    EXPECT_EQ(port.texts(), (QStringList{QStringLiteral("是否恢复默认显示设置 ?"), QStringLiteral("是否恢复默认显示设置 ?"),
                                         QStringLiteral("请关闭窗口后再重新打开")}));
    EXPECT_EQ(storedRows(QStringLiteral("USE_ID = 'O''K'")), 0);
    EXPECT_EQ(storedRows(), 8);
    // After a reset, saving at closing stores nothing, even with a changed width.
    settings->columnResized({QStringLiteral("CLIENT_NAME"), 300, 0}, true);
    settings->SaveColumnSettings(shown());
    EXPECT_EQ(storedRows(QStringLiteral("USE_ID = 'O''K'")), 0) << "the layout is not saved at closing";

    // The for-all reset deletes DBGrid1's rows of every user without asking. DBGrid2's 4 rows
    // stay, and the message count remains at the earlier 3.
    EXPECT_TRUE(other->RestoreDefaultLayoutForAll());
    EXPECT_EQ(storedRows(QStringLiteral("DBGRID_NAME = 'DBGrid1'")), 0);
    EXPECT_EQ(storedRows(), 4) << "another grid keeps its rows";
    EXPECT_EQ(port.messages().size(), 3) << "no question for all users";
}

TEST_F(GridSettings, DeleteErrorsHaveTheirOwnMessages)
{
    // Pointing at a missing table makes every delete fail, and each kind of delete reports its own
    // text.
    settings->setSettingsTable(QStringLiteral("NO_SUCH_TABLE"));
    EXPECT_FALSE(settings->DeleteFieldSetting(QStringLiteral("CLIENT_NAME")));
    // The single-user reset still asks first, so it needs an answer of true before it reaches its
    // error. The for-all reset reports the error without asking.
    port.queueAnswers({true});
    EXPECT_FALSE(settings->RestoreDefaultLayout());
    EXPECT_FALSE(settings->RestoreDefaultLayoutForAll());
    EXPECT_EQ(port.texts(), (QStringList{QStringLiteral("隐藏字段删除过程发生错误"), QStringLiteral("是否恢复默认显示设置 ?"),
                                         QStringLiteral("恢复默认显示设置过程发生错误"),
                                         QStringLiteral("恢复默认显示设置过程发生错误")}));
    // A failed reset does not mark the layout as reset.
    EXPECT_FALSE(settings->layoutWasReset());
}

TEST(GridFooters, CountsSumsAndFixedTexts)
{
    TFieldsData d;
    d.footerKind = QStringLiteral("@Count");
    // @Count with no format shows the bare count.
    EXPECT_EQ(footerDisplayText(d, 1234, 0), QStringLiteral("1234"));
    // With a format, the count is put into the format: 共0条 gives 共1234条 and #,##0 gives 1,234.
    d.footerFormat = QStringLiteral("共0条");
    EXPECT_EQ(footerDisplayText(d, 1234, 0), QStringLiteral("共1234条"));
    d.footerFormat = QStringLiteral("#,##0");
    EXPECT_EQ(footerDisplayText(d, 1234, 0), QStringLiteral("1,234"));
    // @Sum shows the sum, 37.5. Any other footer text is shown as it stands, whatever the numbers.
    d.footerKind = QStringLiteral("@Sum");
    EXPECT_EQ(footerDisplayText(d, 3, 37.5), QStringLiteral("37.5"));
    d.footerKind = QStringLiteral("合计");
    EXPECT_EQ(footerDisplayText(d, 3, 37.5), QStringLiteral("合计"));

    TFieldsData n;
    n.dataKind = QStringLiteral("N");
    n.decimals = QStringLiteral("2");
    // Kind N with 2 decimals rounds and drops trailing zeros: 12.50 becomes 12.5 and 3.14159
    // becomes 3.14. Kind C leaves the text untouched.
    EXPECT_EQ(roundedCellText(n, QStringLiteral("12.50")), QStringLiteral("12.5"));
    EXPECT_EQ(roundedCellText(n, QStringLiteral("3.14159")), QStringLiteral("3.14"));
    n.dataKind = QStringLiteral("C");
    EXPECT_EQ(roundedCellText(n, QStringLiteral("12.50")), QStringLiteral("12.50"));
}

} // namespace qz
