// The record grid, the guarded page control and the display controls on screen.

#include "common/MessagePort.h"
#include <QCoreApplication>
#include "common/RecordingMessagePort.h"
#include "forms/QZ3DLabelUnit.h"
#include "forms/QZGridParts.h"
#include "forms/QZNDBGridUnit.h"
#include "forms/QZPageControlUnit.h"
#include "data/QZDataSourceUnit.h"
#include "data/QZQueryModel.h"
#include "data/QZQueryUnit.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace qz {

namespace {

// Builds one column description from a field name, a caption, a footer kind and a data kind. The
// data kind defaults to "C"; only FAST_MONEY passes "N" below. The caption goes through fromUtf8
// because the captions in SetUp are Chinese literals, while field names and kinds are Latin-1.
TFieldsData describe(const char* field, const char* caption, const QString& footer, const char* kind = "C")
{
    TFieldsData d;
    d.fieldName = QString::fromLatin1(field);
    d.caption = QString::fromUtf8(caption);
    d.footerKind = footer;
    d.dataKind = QString::fromLatin1(kind);
    return d;
}

// The id fills both CLIENT_RECORD_ID and CLIENT_ORDER_ID, so every client has one order id and the
// @Count footer over CLIENT_ORDER_ID counts one per client. The id and name are quoted in the SQL,
// while the money is inserted unquoted and stored as a number.
void addClient(Database& db, const char* id, const char* name, const char* money)
{
    db.execute(QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_ORDER_ID, CLIENT_NAME, FAST_MONEY) "
                              "VALUES ('%1', '%1', '%2', %3)")
                   .arg(QString::fromLatin1(id), QString::fromUtf8(name), QString::fromLatin1(money)));
}

} // namespace

class RecordGrid : public testing::Test {
protected:
    void SetUp() override
    {
        // FAST_MONEY over the three clients sums to 12.5 + 10 + 15.004 = 37.504, the footer value
        // checked later. Rows are ordered by record id, so client "3" is row 2.
        addClient(t.db(), "1", "张三", "12.5");
        addClient(t.db(), "2", "李四", "10");
        addClient(t.db(), "3", "王五", "15.004");
        // The order matters for the index-based tweaks below: index 2 is FAST_MONEY and index 4 is
        // CLIENT_PHONE.
        descriptions = {
            describe("CLIENT_RECORD_ID", "记录编号", QStringLiteral("合计")),
            describe("CLIENT_NAME", "收货人", QString()),
            describe("FAST_MONEY", "运费", QStringLiteral("@Sum"), "N"),
            describe("CLIENT_ORDER_ID", "发件编号", QStringLiteral("@Count")),
            describe("CLIENT_PHONE", "电话", QString()),
        };
        // Two decimals on FAST_MONEY make the cell for 15.004 read "15", while the sum footer
        // still shows the unrounded 37.504.
        descriptions[2].decimals = QStringLiteral("2");
        // CLIENT_PHONE gets a width of -1, and the caption test expects that column to be hidden.
        descriptions[4].displayWidth = -1;
    }

    // A grid as the main window sets one up, for user G001.
    std::unique_ptr<TQZNDBGrid> openGrid(TQZQuery& query)
    {
        // The selected columns follow the description order, and ORDER BY fixes the rows as
        // clients 1, 2 and 3 at rows 0, 1 and 2.
        query.setSql(QStringLiteral("SELECT CLIENT_RECORD_ID, CLIENT_NAME, FAST_MONEY, CLIENT_ORDER_ID, CLIENT_PHONE "
                                    "FROM QZ_CLIENT_TABLE ORDER BY CLIENT_RECORD_ID"));
        query.SetFieldRules(descriptions);
        auto grid = std::make_unique<TQZNDBGrid>();
        grid->setObjectName(QStringLiteral("DBGrid1"));
        grid->resize(600, 300);
        grid->setSetColWidthChange(true);
        // Stored widths are kept per table row for this window name and user G001, which is the
        // key the width test reads back.
        grid->setSettingsTarget(&t.db(), QStringLiteral("SYS_DBGRID_SET_TABLE"), QStringLiteral("MainForm"),
                                QStringLiteral("G001"));
        grid->SetFieldDescriptions(descriptions);
        grid->setDataSet(&query);
        // Stored settings are loaded after the descriptions and data set are attached, and before
        // the query opens and the grid is shown.
        grid->LoadColumnSettings();
        query.OpenQuery();
        grid->show();
        return grid;
    }

    // Column positions are looked up by field name through the grid's model, so no test hard-codes
    // a column index.
    int column(const TQZNDBGrid& grid, const char* field) const
    {
        return grid.queryModel()->columnOfField(QString::fromLatin1(field));
    }

    // Members are destroyed in reverse order, so scope, which points at port, goes away before
    // port does.
    test::TestDatabase t;
    RecordingMessagePort port;
    ScopedMessagePort scope{port};
    TFieldsDataArray descriptions;
};

TEST_F(RecordGrid, AQueryOutlivesTheGridThatShowedIt)
{
    // A window that borrows a query (the print window borrows the main
    // window's) closes and takes its grid along; the query goes on.
    TQZQuery query(t.db(), QStringLiteral("Query"));
    // The temporary grid is destroyed at once. Everything after it exercises the query alone: it
    // reopens, and a cancelled edit restores the first name with all three rows still there.
    openGrid(query).reset();
    query.CloseQuery();
    query.OpenQuery();
    query.EditRecord();
    query.setFieldValue(QStringLiteral("CLIENT_NAME"), QStringLiteral("赵六"));
    query.CancelRecord();
    EXPECT_EQ(query.recordCount(), 3);
    EXPECT_EQ(query.fieldText(QStringLiteral("CLIENT_NAME")), QStringLiteral("张三"));
}

TEST_F(RecordGrid, ShowsCaptionsFootersAndRoundedNumbers)
{
    TQZQuery query(t.db(), QStringLiteral("Query"));
    auto grid = openGrid(query);
    QAbstractItemModel* model = grid->model();
    EXPECT_EQ(model->headerData(column(*grid, "CLIENT_NAME"), Qt::Horizontal).toString(), QStringLiteral("收货人"));
    // Counts and sums follow the first screen in a later turn of the event loop.
    EXPECT_EQ(grid->footerText(column(*grid, "FAST_MONEY")), QString());
    EXPECT_EQ(grid->footerText(column(*grid, "CLIENT_RECORD_ID")), QStringLiteral("合计"));
    // Five passes of the event loop give the deferred footer computation its turn.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    // 12.5 + 10 + 15.004 = 37.504, shown with all its decimals.
    EXPECT_EQ(grid->footerText(column(*grid, "FAST_MONEY")), QStringLiteral("37.504"));
    EXPECT_TRUE(grid->footerRightAligned(column(*grid, "FAST_MONEY")));
    // @Count over three rows gives "3".
    EXPECT_EQ(grid->footerText(column(*grid, "CLIENT_ORDER_ID")), QStringLiteral("3"));
    EXPECT_EQ(grid->footerText(column(*grid, "CLIENT_RECORD_ID")), QStringLiteral("合计"));
    // Computed footers are right aligned, while the plain text footer keeps left alignment.
    EXPECT_FALSE(grid->footerRightAligned(column(*grid, "CLIENT_RECORD_ID")));
    EXPECT_TRUE(grid->isColumnHidden(column(*grid, "CLIENT_PHONE")));

    auto* cells = qobject_cast<GridCellDelegate*>(grid->itemDelegate());
    ASSERT_NE(cells, nullptr);
    QStyleOptionViewItem option;
    // Row 2 is client "3", whose stored value is 15.004.
    const QModelIndex money = model->index(2, column(*grid, "FAST_MONEY"));
    cells->initStyleOption(&option, money);
    EXPECT_EQ(option.text, QStringLiteral("15")) << "rounded to two decimals, trailing zeros dropped";

    QList<bool> told;
    // The hook receives the field name, a number it ignores, the selected flag and the two colours
    // by reference. It records the flag for FAST_MONEY only and paints every cell it is asked
    // about yellow.
    grid->OnApplyCellAttr = [&](const QString& field, int, bool selected, QColor& background, QColor&) {
        if (field == QLatin1String("FAST_MONEY"))
            told.append(selected);
        background = Qt::yellow;
    };
    // With row 1 selected, styling row 1 and then row 2 must call the hook once per cell, first
    // with true and then with false.
    grid->selectRow(1);
    QStyleOptionViewItem second;
    cells->initStyleOption(&second, model->index(1, column(*grid, "FAST_MONEY")));
    cells->initStyleOption(&option, money);
    EXPECT_EQ(told, (QList<bool>{true, false}));
    EXPECT_EQ(second.backgroundBrush.color(), QColor(Qt::yellow));
}

// Reads back the stored width for CLIENT_NAME under user G001; it is empty until something is
// saved.
TEST_F(RecordGrid, NarrowedColumnsAreStoredAndHiddenNextTimeUnlessCounted)
{
    const auto storedWidth = [this] {
        return test::rowsOf(t.db(), QStringLiteral("SELECT FIELD_WIDTH FROM SYS_DBGRID_SET_TABLE WHERE USE_ID = 'G001' "
                                                   "AND FIELD_NAME = 'CLIENT_NAME'"));
    };
    {
        TQZQuery query(t.db(), QStringLiteral("Query"));
        auto grid = openGrid(query);
        // Widening to 300 and saving stores a single row holding "300".
        grid->horizontalHeader()->resizeSection(column(*grid, "CLIENT_NAME"), 300);
        grid->SaveColumnSettings();
        query.CloseQuery();
    }
    EXPECT_EQ(storedWidth(), QList<QStringList>{{QStringLiteral("300")}});
    {
        TQZQuery query(t.db(), QStringLiteral("Query"));
        auto grid = openGrid(query);
        QHeaderView* header = grid->horizontalHeader();
        EXPECT_EQ(header->sectionSize(column(*grid, "CLIENT_NAME")), 300);
        // 300 to 292 is 8 pixels narrower. The test expects this to store nothing, which its
        // message calls less than two characters.
        header->resizeSection(column(*grid, "CLIENT_NAME"), 292);
        grid->SaveColumnSettings();
        EXPECT_EQ(storedWidth(), QList<QStringList>{{QStringLiteral("300")}})
            << "narrowing by less than two characters stores nothing";

        // Narrowing three columns to 50 does store, replacing 300 with 50 for CLIENT_NAME.
        for (const char* field : {"CLIENT_NAME", "FAST_MONEY", "CLIENT_RECORD_ID"})
            header->resizeSection(column(*grid, field), 50);
        grid->SaveColumnSettings();
        query.CloseQuery();
    }
    EXPECT_EQ(storedWidth(), QList<QStringList>{{QStringLiteral("50")}});

    // When the grid is opened again, columns stored at 50 are hidden unless their footer is
    // computed. FAST_MONEY (@Sum) stays visible, CLIENT_RECORD_ID (text footer) is hidden, and
    // CLIENT_ORDER_ID was never narrowed.
    TQZQuery query(t.db(), QStringLiteral("Query"));
    auto grid = openGrid(query);
    EXPECT_TRUE(grid->isColumnHidden(column(*grid, "CLIENT_NAME")));
    EXPECT_FALSE(grid->isColumnHidden(column(*grid, "FAST_MONEY"))) << "a sum stays in sight";
    EXPECT_TRUE(grid->isColumnHidden(column(*grid, "CLIENT_RECORD_ID"))) << "合计 is only a text";
    EXPECT_FALSE(grid->isColumnHidden(column(*grid, "CLIENT_ORDER_ID")));
}

TEST_F(RecordGrid, TheColumnMenuRestoresTheDefaultLayout)
{
    TQZQuery query(t.db(), QStringLiteral("Query"));
    auto grid = openGrid(query);
    grid->horizontalHeader()->resizeSection(column(*grid, "CLIENT_NAME"), 300);
    grid->SaveColumnSettings();
    ASSERT_FALSE(test::rowsOf(t.db(), QStringLiteral("SELECT * FROM SYS_DBGRID_SET_TABLE")).isEmpty());

    // A single "yes" answers the confirmation question asked by the restore action.
    port.queueAnswers({true});
    QString offered;
    // The emit below returns only after the header menu closes. This timer therefore fires while
    // the menu is up: it records the first action's text, triggers it and closes the menu.
    QTimer::singleShot(50, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        offered = menu->actions().value(0)->text();
        menu->actions().value(0)->trigger();
        menu->close();
    });
    emit grid->horizontalHeader()->customContextMenuRequested(QPoint(10, 5));
    EXPECT_EQ(offered, QStringLiteral("恢复默认显示设置"));
    EXPECT_EQ(port.texts(), (QStringList{QStringLiteral("是否恢复默认显示设置 ?"), QStringLiteral("请关闭窗口后再重新打开")}));
    // The restore empties the settings table, and a second message tells the user to reopen the
    // window.
    EXPECT_TRUE(test::rowsOf(t.db(), QStringLiteral("SELECT * FROM SYS_DBGRID_SET_TABLE")).isEmpty());
    // After a restore, later resizes are not saved by this grid either: the table stays empty.
    grid->horizontalHeader()->resizeSection(column(*grid, "CLIENT_NAME"), 200);
    grid->SaveColumnSettings();
    EXPECT_TRUE(test::rowsOf(t.db(), QStringLiteral("SELECT * FROM SYS_DBGRID_SET_TABLE")).isEmpty());
}

TEST_F(RecordGrid, APageChangeIsRefusedWhileEditingOrWithoutMaster)
{
    TQZQuery users(t.db(), QStringLiteral("Query1"));
    users.setTableName(QStringLiteral("QZ_CLIENT_TABLE"));
    users.OpenQuery();
    TQZDataSource source;
    source.setDataSet(&users);
    TQZPageControl pages;
    pages.addTab(new QWidget, QStringLiteral("用户"));
    pages.addTab(new QWidget, QStringLiteral("权限"));
    // The data source is tied to page 1, and the edited query behind it is what blocks a page
    // change.
    pages.setDataSource(1, &source);
    // Once the guard is installed, the tab bar shows a pointing-hand cursor, checked below.
    pages.GuardPageChange();
    pages.show();
    const auto clickPage = [&](int index) {
        QTest::mouseClick(pages.tabBar(), Qt::LeftButton, {}, pages.tabBar()->tabRect(index).center());
    };
    EXPECT_EQ(pages.tabBar()->cursor().shape(), Qt::PointingHandCursor);

    // While users is in edit, a click on page 1 leaves page 0 current and shows exactly one
    // message.
    users.EditRecord();
    clickPage(1);
    EXPECT_EQ(pages.currentIndex(), 0);
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("必须先保存或取消新增的数据或修改后的数据")});
    // After the edit is cancelled, the same click succeeds.
    users.CancelRecord();
    clickPage(1);
    EXPECT_EQ(pages.currentIndex(), 1);

    // No client has the record id 'none', so the master query opens with zero rows.
    TQZQuery master(t.db(), QStringLiteral("QyMaster"));
    master.setSql(QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE WHERE CLIENT_RECORD_ID = 'none'"));
    master.OpenQuery();
    pages.QyMaster = &master;
    clickPage(0);
    EXPECT_EQ(pages.currentIndex(), 0) << "from another page the first may be reached";
    // With an empty master, moving to page 0 is allowed, but moving to page 1 is refused with a
    // second message.
    clickPage(1);
    EXPECT_EQ(pages.currentIndex(), 0);
    EXPECT_EQ(port.texts().last(), QStringLiteral("没有主档数据记录，不能改变页面"));
}

TEST(DisplayControls, ThreeDLabelDrawsItsCopiesByDrawType)
{
    TQZ3DLabel label(QStringLiteral("查询条件"));
    // The light colour is 0x00FFFFFF and the dark colour is 0; the bgr checks at the end tell the
    // two copies apart by these values.
    label.setLightColor(0x00FFFFFF);
    label.setDarkColor(0);
    label.setShadowIndent(3);
    // Expected offsets per draw type. A shadow uses the indent (3,3). Raised and inserted styles
    // shift by one pixel in opposite directions, and the heavy styles draw both shifts.
    const struct {
        TDrawType type;
        QList<QPoint> offsets;
    } cases[] = {
        {TDrawType::dtNone, {}},
        {TDrawType::dtShadow, {{3, 3}}},
        {TDrawType::dtLightRaised, {{-1, -1}}},
        {TDrawType::dtHeavyRaised, {{-1, -1}, {1, 1}}},
        {TDrawType::dtLightInsert, {{1, 1}}},
        {TDrawType::dtHeavyInsert, {{1, 1}, {-1, -1}}},
    };
    for (const auto& c : cases) {
        label.setDrawType(c.type);
        QList<QPoint> offsets;
        for (const TQZ3DLabel::Copy& copy : label.copies())
            offsets.append(copy.offset);
        EXPECT_EQ(offsets, c.offsets) << int(c.type);
    }
    // For dtHeavyInsert, the first copy at (1,1) takes the light colour and the last copy at
    // (-1,-1) takes the dark one.
    label.setDrawType(TDrawType::dtHeavyInsert);
    EXPECT_EQ(label.copies().first().bgr, 0x00FFFFFFu);
    EXPECT_EQ(label.copies().last().bgr, 0u);
}

} // namespace qz
