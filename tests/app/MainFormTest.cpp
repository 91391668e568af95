// The main window: its columns from the field configuration, rights on the
// tool bar, the date nodes, the search, the guards of its commands and the
// settings it keeps between starts.

#include "app/DMUnit.h"
#include "app/MainFormUnit.h"
#include "data/RegistryStore.h"
#include "common/Clock.h"
#include "common/ColorValue.h"
#include "common/MessagePort.h"
#include "common/RecordingMessagePort.h"
#include "common/RunWideValues.h"
#include "data/AliasConfig.h"
#include "data/QZQueryUnit.h"
#include "data/SettingsTable.h"
#include "data/SqlRoutines.h"
#include "forms/FormButtons.h"
#include "forms/FormKeyRouter.h"
#include "forms/QZ3DLabelUnit.h"
#include "forms/QZComboUnit.h"
#include "forms/QZEditUnit.h"
#include "forms/QZNDBGridUnit.h"
#include "forms/QZTreeViewUnit.h"
#include "forms/OpenDirFormUnit.h"
#include "maintenance/DataRebuildFormUnit.h"
#include "forms/SelectItemQueryFormUnit.h"
#include "records/FindFormDialogUnit.h"
#include "records/SetClientFormUnit.h"
#include "records/QZFindFormUnit.h"
#include "support/ModalWindows.h"
#include "support/TestDatabase.h"
#include "support/TypeText.h"
#include "exchange/SelectFastExcelIntoFormUnit.h"
#include "waybill/SetFastNamePrintFormUnit.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace qz {

namespace {

// Writes one right row for `user` on the named program under "快递单据管理". The add flag sets the add,
// edit and delete rights together, and browse is always '是'. For example, add=false, print=false
// gives '否','否','否','是','否','否','否'. The ASSERTs here end only this helper and not the calling
// test, which keeps running after a failure.
void grantRecordRights(Database& db, const QString& user, const QString& program, bool add, bool print)
{
    const QString compose = FetchText(db, QStringLiteral("SELECT COMPOSE_ID FROM SYS_COMPOSE_TABLE WHERE COMPOSE_NAME = '快递单据管理'"));
    const QString programId = FetchText(db, QStringLiteral("SELECT PROGRAM_ID FROM SYS_PROGRAM_TABLE WHERE PROGRAM_NAME = '")
                                                + program + QStringLiteral("' AND COMPOSE_ID = ") + compose);
    // An empty id means no program of that name exists under the compose. The insert below would
    // then build broken SQL, so the helper stops first.
    ASSERT_FALSE(programId.isEmpty()) << program.toStdString();
    const auto yes = [](bool on) { return on ? QStringLiteral("是") : QStringLiteral("否"); };
    ASSERT_TRUE(ExecSql(db, QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, "
                                           "EDIT_RIGHT, DELETE_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) "
                                           "VALUES ('%1', %2, %3, '%4', '%4', '%4', '是', '%5', '否', '否')")
                                .arg(user, compose, programId, yes(add), yes(print))));
}

// The status defaults to "未打单", the state that the colour test expects to be highlighted.
void insertRecord(Database& db, const QString& id, const QString& name, const QString& createDate,
                  const QString& status = QStringLiteral("未打单"))
{
    ASSERT_TRUE(ExecSql(db, QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_NAME, CREATE_DATE, STATUS) "
                                           "VALUES ('%1', '%2', '%3', '%4')")
                                .arg(id, name, createDate, status)));
}

} // namespace

class MainWindow : public testing::Test {
protected:
    void SetUp() override
    {
        resetRunWideValues();
        qputenv("QZ_CONFIG_DIR", t.configDirectory().toUtf8());
        setClock([] { return QDateTime(QDate(2026, 3, 7), QTime(9, 30)); });
        ASSERT_TRUE(writeAlias(QStringLiteral("razoVavu"), t.dataDirectory()));
        ASSERT_TRUE(ExecSql(t.db(), QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, COMPANY_NAME) VALUES ('000001', '青舟商贸')")));
        // Tests start as a system user; those that need an ordinary user call signIn again before
        // open().
        signIn(QStringLiteral("G001"), QStringLiteral("张三"), true);
    }
    void TearDown() override
    {
        form.reset();
        dm.reset();
        setClock({});
    }

    void signIn(const QString& id, const QString& name, bool system)
    {
        runWide().CurrentUserId = id;
        runWide().CurrentUserName = name;
        runWide().IsSystemUser = system;
    }

    TMainForm& open()
    {
        dm = std::make_unique<TDM>(QStringLiteral("razoVavu"));
        form = std::make_unique<TMainForm>(*dm, locks.path());
        form->show();
        QApplication::processEvents();
        return *form;
    }

    // Walks the header in visual order and maps each position to its logical section, skipping
    // hidden ones. The list therefore reads left to right as shown, which lets the tests check the
    // first and last title.
    QStringList columnTitles() const
    {
        QStringList titles;
        const QHeaderView* header = form->DBGrid1->horizontalHeader();
        for (int visual = 0; visual < header->count(); ++visual) {
            const int logical = header->logicalIndex(visual);
            if (!header->isSectionHidden(logical))
                titles.append(form->DBGrid1->model()->headerData(logical, Qt::Horizontal).toString());
        }
        return titles;
    }

    QStringList listedNames() const
    {
        QStringList names;
        TQZQuery& q = *form->Query;
        // A closed query yields an empty list instead of reading from it.
        if (!q.isOpen())
            return names;
        // Fetches in batches of 500 until nothing is left, so rows beyond the first fetch are
        // counted too.
        while (q.canFetchMore())
            q.fetchMore(500);
        const int column = q.fieldIndex(QStringLiteral("CLIENT_NAME"));
        for (int row = 0; row < q.heldRowCount(); ++row)
            names.append(TQZQuery::displayText(q.rowValue(row, column)));
        return names;
    }

    void press(int key)
    {
        // Keys go to the focused widget, so shortcuts are routed as they would be for a user. The
        // form is used only when nothing has focus.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : form.get();
        QTest::keyClick(target, Qt::Key(key));
    }

    test::TestDatabase t;
    QTemporaryDir locks;
    RecordingMessagePort port;
    ScopedMessagePort scope{port};
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TMainForm> form;
};

TEST_F(MainWindow, AFreshConfigurationIsSeededAndItsCaptionsBecomeColumnTitles)
{
    open();
    // A fresh field configuration is seeded with 14 rows. The grid still shows more titles than
    // that, as the list below shows.
    EXPECT_EQ(FetchNumber(t.db(), QStringLiteral("SELECT COUNT(*) FROM SYS_CLIENT_FIELD_TABLE")), 14);
    const QStringList titles = columnTitles();
    for (const char* caption : {"打单状态", "订单编号", "订单日期", "收件人", "收件单位", "收件手机", "收件电话",
                                "收件邮编", "收件省份", "收件城市", "快递名称", "快递单号", "快递费用", "收件地址",
                                "备注", "打单人员", "建档日期"})
        EXPECT_TRUE(titles.contains(QString::fromUtf8(caption))) << caption;
    EXPECT_EQ(titles.first(), QStringLiteral("打单状态"));
    EXPECT_EQ(titles.at(1), QStringLiteral("订单编号"));
    EXPECT_EQ(titles.last(), QStringLiteral("修改日期"));
    // The record key gets no visible column under its raw field name.
    EXPECT_FALSE(titles.contains(QStringLiteral("CLIENT_RECORD_ID")));
    EXPECT_EQ(runWide().FieldCaptions.value(QStringLiteral("CLIENT_ORDER_ID")), QStringLiteral("订单编号"));
    EXPECT_EQ(runWide().FieldCaptions.value(QStringLiteral("TEXT_FIELD1")), QStringLiteral("收件单位"));
    // FAST_NAME has no caption entry, unlike the fields checked just above.
    EXPECT_FALSE(runWide().FieldCaptions.contains(QStringLiteral("FAST_NAME")));
    // The index is -1 when the grid has no query model. The ASSERT then stops the test before the
    // footer is read.
    const int statusColumn = form->DBGrid1->queryModel() ? titles.indexOf(QStringLiteral("打单状态")) : -1;
    ASSERT_GE(statusColumn, 0);
    QStringList footers;
    for (int column = 0; column < form->DBGrid1->model()->columnCount(); ++column)
        footers.append(form->DBGrid1->footerText(column));
    EXPECT_TRUE(footers.contains(QStringLiteral("合计")));
    // The status panel shows the fixed clock's date, 2026-03-07, in Chinese date form.
    EXPECT_EQ(form->QZStatusBarPanel1->text(), QStringLiteral("2026年03月07日"));
}

TEST_F(MainWindow, ButtonsFollowTheRecordRightsAndKeysOnlyPressEnabledButtons)
{
    // Both the add and print rights are refused, so the add, delete and batch-delete buttons must
    // all be disabled.
    grantRecordRights(t.db(), QStringLiteral("G001"), QStringLiteral("发件记录录入编辑"), false, false);
    open();
    EXPECT_FALSE(form->button_add->isEnabled());
    EXPECT_FALSE(form->button_delete->isEnabled());
    // Batch delete needs the right to delete one record.
    EXPECT_FALSE(form->Button_Save->isEnabled());
    // The key router refuses F8 because its button is disabled.
    EXPECT_FALSE(form->keyRouter()->mayPressKey(Qt::Key_F8));
    form->DBGrid1->setFocus();
    press(Qt::Key_F5);
    press(Qt::Key_F8);
    QApplication::processEvents();
    // Pressing F5 and F8 does nothing visible: no question, no message.
    EXPECT_TRUE(port.messages().isEmpty()) << port.texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(MainWindow, WithTheAddRightF5OpensTheEditorOnANewRecordAndF8AsksFirst)
{
    grantRecordRights(t.db(), QStringLiteral("G001"), QStringLiteral("发件记录录入编辑"), true, true);
    insertRecord(t.db(), QStringLiteral("260307000001"), QStringLiteral("张三丰"), QStringLiteral("2026-03-07"));
    open();
    EXPECT_TRUE(form->Button_Save->isEnabled());
    form->DBGrid1->setFocus();
    bool editorShown = false;
    // The handler is set up before the key press because the editor runs modally and blocks until
    // it closes. F9 and F12 are sent to the editor from inside it.
    test::actInNextModal<QDialog>([this, &editorShown](QDialog* editor) {
        editorShown = editor->objectName() == QStringLiteral("EditClientForm");
        EXPECT_TRUE(form->Query->isEditing()) << "the new record is appended before the editor shows";
        QTest::keyClick(editor, Qt::Key_F9);
        QTest::keyClick(editor, Qt::Key_F12);
    });
    press(Qt::Key_F5);
    EXPECT_TRUE(editorShown);
    EXPECT_TRUE(port.texts().isEmpty()) << port.texts().join(QLatin1Char('|')).toStdString();
    form->DBGrid1->setFocus();
    // Answering no to the batch-delete question leaves the one record listed.
    port.queueAnswers({false});
    press(Qt::Key_F8);
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("是否开始批量删除 ?")});
    EXPECT_EQ(listedNames(), QStringList{QStringLiteral("张三丰")});
}

// F8 on "今日快递" deletes today's records with their documents, nothing else.
TEST_F(MainWindow, F8DeletesTheListedRecordsWithTheirAttachments)
{
    grantRecordRights(t.db(), QStringLiteral("G001"), QStringLiteral("发件记录录入编辑"), true, true);
    insertRecord(t.db(), QStringLiteral("260101000001"), QStringLiteral("今天甲"), QStringLiteral("2026-03-07"));
    insertRecord(t.db(), QStringLiteral("260101000002"), QStringLiteral("今天乙"), QStringLiteral("2026-03-07"));
    insertRecord(t.db(), QStringLiteral("260101000003"), QStringLiteral("昨天丙"), QStringLiteral("2026-03-06"));
    ASSERT_TRUE(ExecSql(t.db(), QStringLiteral("INSERT INTO QZ_CLIENT_MASTER_FILE_TABLE (FILE_RECORD_ID, CLIENT_RECORD_ID, "
                                               "FILE_TITLE_NAME) VALUES ('A260101000009', '260101000001', '合同')")));
    open();
    // RootDirectory is read only after open(). The document's file name is the attachment's
    // FILE_RECORD_ID.
    const QString dataFile = runWide().RootDirectory + QStringLiteral("/DataFile");
    ASSERT_TRUE(QDir().mkpath(dataFile));
    QFile document(dataFile + QStringLiteral("/A260101000009"));
    ASSERT_TRUE(document.open(QIODevice::WriteOnly));
    document.close();
    // Node 8 lists only the two records dated 2026-03-07, the clock's day. The 2026-03-06 record
    // is left out and must survive the delete.
    form->QZTreeView->setCurrentItem(form->QZTreeView->topLevelItem(8));
    QApplication::processEvents();
    ASSERT_EQ(listedNames(), (QStringList{QStringLiteral("今天甲"), QStringLiteral("今天乙")}));
    // The queued yes answers the batch-delete question, so the two listed records, their
    // attachment row and its file are all removed.
    port.queueAnswers({true});
    form->DBGrid1->setFocus();
    press(Qt::Key_F8);
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("是否开始批量删除 ?")});
    EXPECT_TRUE(listedNames().isEmpty());
    EXPECT_EQ(test::rowsOf(t.db(), QStringLiteral("SELECT CLIENT_NAME FROM QZ_CLIENT_TABLE")),
              QList<QStringList>{QStringList{QStringLiteral("昨天丙")}});
    EXPECT_EQ(FetchNumber(t.db(), QStringLiteral("SELECT COUNT(*) FROM QZ_CLIENT_MASTER_FILE_TABLE")), 0);
    EXPECT_FALSE(QFile::exists(dataFile + QStringLiteral("/A260101000009")));
    port.clear();
    // On an empty list F8 asks nothing and only reports that there are no records.
    press(Qt::Key_F8);
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("没有快件记录")});
}

// F7 deletes the one record and leaves its documents to the batch delete.
TEST_F(MainWindow, F7DeletesTheRecordButLeavesItsAttachments)
{
    grantRecordRights(t.db(), QStringLiteral("G001"), QStringLiteral("发件记录录入编辑"), true, true);
    insertRecord(t.db(), QStringLiteral("260101000001"), QStringLiteral("今天甲"), QStringLiteral("2026-03-07"));
    ASSERT_TRUE(ExecSql(t.db(), QStringLiteral("INSERT INTO QZ_CLIENT_MASTER_FILE_TABLE (FILE_RECORD_ID, CLIENT_RECORD_ID, "
                                               "FILE_TITLE_NAME) VALUES ('A260101000009', '260101000001', '合同')")));
    open();
    ASSERT_EQ(listedNames(), QStringList{QStringLiteral("今天甲")});
    port.queueAnswers({true});
    form->DBGrid1->setFocus();
    press(Qt::Key_F7);
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("请确认是否删除 ?")});
    EXPECT_TRUE(listedNames().isEmpty());
    EXPECT_EQ(FetchNumber(t.db(), QStringLiteral("SELECT COUNT(*) FROM QZ_CLIENT_TABLE")), 0);
    // The attachment row is still there after the single delete, as the comment above the test
    // says.
    EXPECT_EQ(FetchNumber(t.db(), QStringLiteral("SELECT COUNT(*) FROM QZ_CLIENT_MASTER_FILE_TABLE")), 1);
}

TEST_F(MainWindow, NodesListTheirRecordsAndTheSearchStaysAcrossNodes)
{
    // Record numbers in listing order: a list without ORDER BY comes in key order.
    insertRecord(t.db(), QStringLiteral("260101000001"), QStringLiteral("今天甲"), QStringLiteral("2026-03-07"));
    insertRecord(t.db(), QStringLiteral("260101000002"), QStringLiteral("昨天乙"), QStringLiteral("2026-03-06"));
    insertRecord(t.db(), QStringLiteral("260101000003"), QStringLiteral("上月丙"), QStringLiteral("2026-02-15"));
    insertRecord(t.db(), QStringLiteral("260101000004"), QStringLiteral("去年丁"), QStringLiteral("2025-12-01"));
    open();
    // Node 0 is selected at start and lists all four records.
    EXPECT_EQ(form->selectedNode(), 0);
    EXPECT_EQ(listedNames().size(), 4);
    // With the clock at 2026-03-07, each case pairs a node with the records it keeps. Node 1 keeps
    // only 2025-12-01. Node 2 keeps the three 2026 dates, and node 3 keeps only 2026-02-15. Nodes
    // 4 and 6 keep 2026-03-07 and 2026-03-06, node 7 keeps only 2026-03-06 and node 8 only
    // 2026-03-07.
    const struct {
        int node;
        QStringList names;
    } cases[] = {
        {1, {QStringLiteral("去年丁")}},
        {2, {QStringLiteral("今天甲"), QStringLiteral("昨天乙"), QStringLiteral("上月丙")}},
        {3, {QStringLiteral("上月丙")}},
        {4, {QStringLiteral("今天甲"), QStringLiteral("昨天乙")}},
        {6, {QStringLiteral("今天甲"), QStringLiteral("昨天乙")}},
        {7, {QStringLiteral("昨天乙")}},
        {8, {QStringLiteral("今天甲")}},
    };
    for (const auto& c : cases) {
        form->QZTreeView->setCurrentItem(form->QZTreeView->topLevelItem(c.node));
        QApplication::processEvents();
        EXPECT_EQ(listedNames(), c.names) << "node " << c.node;
    }

    // F10, then the search window from the keyboard: field, relation, value, 增加, F3.
    form->QZTreeView->setCurrentItem(form->QZTreeView->topLevelItem(2));
    test::actInNextModal<TQZFindForm>([](TQZFindForm* find) {
        // Presses Down at most 40 times, stopping once the wanted text shows. It returns whether
        // that text was reached, so a missing entry fails the ASSERT instead of looping forever.
        const auto downTo = [](QComboBox* box, const QString& text) {
            for (int i = 0; i < 40 && box->currentText() != text; ++i)
                QTest::keyClick(box, Qt::Key_Down);
            return box->currentText() == text;
        };
        find->ComboBox1->setFocus();
        ASSERT_TRUE(downTo(find->ComboBox1, QStringLiteral("收件人")));
        QTest::keyClick(find->ComboBox1, Qt::Key_Return);
        ASSERT_TRUE(downTo(find->ComboBox2, QStringLiteral("相似")));
        QTest::keyClick(find->ComboBox2, Qt::Key_Return);
        test::typeText(find->TextEdit, QStringLiteral("天"));
        QTest::keyClick(find->TextEdit, Qt::Key_Return);
        // After Return in the text field, Space presses whatever control holds focus then, and F3
        // is sent the same way.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
    });
    form->DBGrid1->setFocus();
    press(Qt::Key_F10);
    // Under node 2 the condition "收件人 相似 天" keeps the two names containing 天 and drops 上月丙.
    EXPECT_EQ(listedNames(), (QStringList{QStringLiteral("今天甲"), QStringLiteral("昨天乙")}));
    EXPECT_TRUE(form->QZ3DLabel1->text().startsWith(QStringLiteral("查找条件：")));
    EXPECT_TRUE(form->QZ3DLabel1->text().contains(QStringLiteral("天")));
    // Changing nodes keeps the search. Node 7 now lists only 昨天乙, and node 0 lists the two matches
    // rather than all four.
    form->QZTreeView->setCurrentItem(form->QZTreeView->topLevelItem(7));
    QApplication::processEvents();
    EXPECT_EQ(listedNames(), QStringList{QStringLiteral("昨天乙")});
    form->QZTreeView->setCurrentItem(form->QZTreeView->topLevelItem(0));
    QApplication::processEvents();
    EXPECT_EQ(listedNames(), (QStringList{QStringLiteral("今天甲"), QStringLiteral("昨天乙")}));
}

TEST_F(MainWindow, OnlyASystemUserReachesTheNumberingWindow)
{
    signIn(QStringLiteral("G003"), QStringLiteral("王五"), false);
    open();
    // A non-system user gets a message and no modal window opens.
    form->AutoIDClick();
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("只有系统管理员才能有设置修改编号方式的权限")});
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    port.clear();
    form->SettingsClick();
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("只有系统管理员才能设置")});
}

TEST_F(MainWindow, PanelColourComesFromTheRegistryOnlyWhenItIsANumber)
{
    const struct {
        const char* value;
        bool red;
    } cases[] = {{"255", true}, {"abc", false}};
    // Each case opens its own form and data module and resets both at the end, so the next open()
    // reads the registry value again.
    for (const auto& c : cases) {
        WriteRegistryText(QStringLiteral("QZfastColor"), QString::fromLatin1(c.value));
        open();
        const QColor colour = form->Panel1->palette().color(QPalette::Window);
        if (c.red)
            EXPECT_EQ(colour, colorFromBgr(255)) << c.value;
        else
            EXPECT_NE(colour, colorFromBgr(255)) << c.value;
        form.reset();
        dm.reset();
    }
}

TEST_F(MainWindow, UnprintedRowsAreColouredAndTheSelectedOneOnlyInItsText)
{
    insertRecord(t.db(), QStringLiteral("260307000001"), QStringLiteral("甲"), QStringLiteral("2026-03-07"));
    // The second record is already printed, so only row 0 is unprinted.
    insertRecord(t.db(), QStringLiteral("260307000002"), QStringLiteral("乙"), QStringLiteral("2026-03-07"),
                 QStringLiteral("已打单"));
    open();
    ASSERT_TRUE(form->Query->isOpen());
    ASSERT_EQ(form->Query->recordCount(), 2);
    ASSERT_EQ(listedNames(), (QStringList{QStringLiteral("甲"), QStringLiteral("乙")}));
    // This is the highlight colour the grid is expected to give unprinted rows.
    const QColor pink = colorFromBgr(0x00FFD2FF);
    const QColor base(Qt::white);
    const QColor ink(Qt::black);
    // Background and text are in/out arguments, so both are reset before each call to keep earlier
    // results from leaking in.
    QColor background = base, text = ink;
    form->DBGrid1->OnApplyCellAttr(QStringLiteral("CLIENT_NAME"), 0, false, background, text);
    EXPECT_EQ(background, pink);
    EXPECT_EQ(text, form->palette().color(QPalette::WindowText));
    background = base, text = ink;
    // When row 0 is selected, its background is left alone and only the text takes the highlight
    // colour.
    form->DBGrid1->OnApplyCellAttr(QStringLiteral("CLIENT_NAME"), 0, true, background, text);
    EXPECT_EQ(background, base);
    EXPECT_EQ(text, pink);
    background = base, text = ink;
    // The printed row is left with the colours it was given.
    form->DBGrid1->OnApplyCellAttr(QStringLiteral("CLIENT_NAME"), 1, false, background, text);
    EXPECT_EQ(background, base);
    EXPECT_EQ(text, ink);
}

// Removing the last date column resets the node column with its caption, so
// the next start does not name a column that is gone.
TEST_F(MainWindow, AResetDateColumnIsShownAsCreationDateOnTheNextStart)
{
    ASSERT_TRUE(WriteSetting(t.db(), QStringLiteral("日期范围节点字段"), QStringLiteral("CLIENT_ORDER_DATE")));
    ASSERT_TRUE(WriteSetting(t.db(), QStringLiteral("日期范围节点名称"), QStringLiteral("订单日期")));
    open();
    // The button caption is "日期范围节点按" followed by the stored caption.
    EXPECT_EQ(form->SpeedButton1->text(), QStringLiteral("日期范围节点按订单日期"));
    ASSERT_TRUE(ExecSql(t.db(), QStringLiteral("DELETE FROM SYS_CLIENT_FIELD_TABLE WHERE FIELD_TYPE = 'Date'")));
    // As after the layout window reported a change.
    form->FieldSettingsChanged();
    // With no Date fields left, the node column falls back to CREATE_DATE.
    EXPECT_EQ(form->DateRangeField, QStringLiteral("CREATE_DATE"));
    form.reset();
    dm.reset();
    open();
    EXPECT_EQ(form->SpeedButton1->text(), QStringLiteral("日期范围节点按建挡日期"));
    // The stored caption was rewritten as well, so the reopened window names the fallback column.
    EXPECT_EQ(ReadSetting(t.db(), QStringLiteral("日期范围节点名称")), QStringLiteral("建挡日期"));
}

// The date-node column chosen under "设置" is stored with its caption, so the
// next start names the column the nodes compare.
TEST_F(MainWindow, TheDateColumnChosenInTheSettingsKeepsItsCaption)
{
    open();
    // The second handler is set up inside the first because the column chooser opens only after
    // the choice window's OK is clicked.
    test::onNextModal([](QWidget* modal) {
        auto* choice = qobject_cast<TSelectItemQueryForm*>(modal);
        ASSERT_TRUE(choice);
        choice->RadioGroup->setItemIndex(1); // 设置日期范围节点字段
        test::onNextModal([](QWidget* next) {
            auto* chooser = qobject_cast<TSetClientForm*>(next);
            ASSERT_TRUE(chooser);
            const int index = chooser->QZDBComboBox1->findText(QStringLiteral("订单日期"));
            ASSERT_GE(index, 0);
            chooser->QZDBComboBox1->setCurrentIndex(index);
            chooser->Button_ok->click();
        });
        choice->Button_ok->click();
    });
    form->SettingsClick();
    // The choice takes effect at once and is stored under both keys, the field and its caption.
    EXPECT_EQ(form->DateRangeField, QStringLiteral("CLIENT_ORDER_DATE"));
    EXPECT_EQ(ReadSetting(t.db(), QStringLiteral("日期范围节点字段")), QStringLiteral("CLIENT_ORDER_DATE"));
    EXPECT_EQ(ReadSetting(t.db(), QStringLiteral("日期范围节点名称")), QStringLiteral("订单日期"));
    form.reset();
    dm.reset();
    open();
    EXPECT_EQ(form->SpeedButton1->text(), QStringLiteral("日期范围节点按订单日期"));
}

TEST_F(MainWindow, PrintSetupShowsTheDesignerModallyOnlyWhenThereAreCouriers)
{
    ASSERT_TRUE(ExecSql(t.db(), QStringLiteral("INSERT INTO QZ_FAST_NAME_TABLE (FAST_ID, FAST_NAME, FAST_DEFAULT) "
                                               "VALUES ('000000000007', '二号快递', '否')")));
    // The right goes to "快递名称录入编辑", with the add flag also granting edit. The later test shows
    // that without it, print setup refuses.
    grantRecordRights(t.db(), QStringLiteral("G001"), QStringLiteral("快递名称录入编辑"), true, false);
    open();
    QString shownCaption;
    QString shownCourier;
    test::onNextModal([&](QWidget* modal) {
        auto* designer = qobject_cast<TSetFastNamePrintForm*>(modal);
        ASSERT_TRUE(designer);
        shownCaption = designer->windowTitle();
        // The designer shows the only courier there is, the one inserted above.
        shownCourier = designer->QueryFastName->fieldText(QStringLiteral("FAST_NAME"));
        designer->BitBtn2->click();
    });
    form->PrintSetupClick();
    EXPECT_EQ(shownCaption, QStringLiteral("快递单据打印设置窗口"));
    EXPECT_EQ(shownCourier, QStringLiteral("二号快递"));
    EXPECT_TRUE(port.texts().isEmpty()) << port.texts().join(QLatin1Char('|')).toStdString();

    ASSERT_TRUE(ExecSql(t.db(), QStringLiteral("DELETE FROM QZ_FAST_NAME_TABLE")));
    // With no couriers left, print setup only shows a message and opens no designer.
    form->PrintSetupClick();
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("没有快递名称资料，不可以设置快件记录打印")});
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(MainWindow, F9ShowsTheImportWithTheListDetachedAndTheOrderCheckFreeOfControls)
{
    open();
    bool detached = false;
    QString caption;
    test::onNextModal([&](QWidget* modal) {
        auto* import = qobject_cast<TSelectFastExcelIntoForm*>(modal);
        ASSERT_TRUE(import);
        caption = import->windowTitle();
        // Taken while the import window is up: the list's query has its controls disabled for that
        // time.
        detached = form->Query->ControlsDisabled();
        import->button_close->click();
    });
    QTest::keyClick(form.get(), Qt::Key_F9);
    EXPECT_EQ(caption, QStringLiteral("快递记录从Excel文件导入窗口"));
    EXPECT_TRUE(detached);
    // Closing the import gives the query back its controls.
    EXPECT_FALSE(form->Query->ControlsDisabled());
    ASSERT_FALSE(form->Query->checkRules().isEmpty());
    // The first check rule has no focus control set.
    EXPECT_FALSE(form->Query->checkRules().first().focusControl);
}

TEST_F(MainWindow, CommandsOfLaterWindowsRunTheirGuardsFirst)
{
    signIn(QStringLiteral("G003"), QStringLiteral("王五"), false);
    open();
    // Each command is called in turn by an ordinary user without rights. Each stops at its own
    // guard and shows one message, in call order.
    form->UserClick();
    form->RebuildClick();
    form->FastPrintClick();
    form->PrintSetupClick();
    EXPECT_EQ(port.texts(), (QStringList{QStringLiteral("您没有在程序\"用户管理\"中的权限"),
                                         QStringLiteral("您没有在程序\"数据修复\"中的权限"),
                                         QStringLiteral("您没有浏览快递名称资料的权限"),
                                         QStringLiteral("您没有编辑快递名称资料的权限")}));
}

TEST_F(MainWindow, RepairLetsGoOfTheDatabaseAndListsTheRecordsAgainAfterwards)
{
    insertRecord(t.db(), QStringLiteral("260307000001"), QStringLiteral("甲"), QStringLiteral("2026-03-07"));
    insertRecord(t.db(), QStringLiteral("260307000002"), QStringLiteral("乙"), QStringLiteral("2026-03-07"));
    // The repair refuses while any other connection holds the database.
    t.closeConnection();
    open();
    // The list holds both records before the repair, so the relisting afterwards can be compared
    // against it.
    ASSERT_EQ(form->Query->recordCount(), 2);
    QTemporaryDir chosen;
    QString caption;
    bool listClosedDuringRepair = false;
    test::onNextModal([&](QWidget* modal) {
        auto* repair = qobject_cast<TDataRebuildForm*>(modal);
        ASSERT_TRUE(repair);
        caption = repair->windowTitle();
        // The folder chooser opens from the repair window after its OK, so its handler is set up
        // inside the repair handler.
        test::onNextModal([&](QWidget* chooserWindow) {
            auto* chooser = qobject_cast<TDirOpenForm*>(chooserWindow);
            ASSERT_TRUE(chooser);
            chooser->selectFolder(chosen.path());
            QTest::mouseClick(chooser->button_ok, Qt::LeftButton);
        });
        // Wraps the repair's own disconnect. The original runs first; then the wrapper records
        // whether the list's query was closed and the data module disconnected.
        repair->OnDisconnect = [this, &listClosedDuringRepair, next = repair->OnDisconnect] {
            next();
            listClosedDuringRepair = !form->Query->isOpen() && !dm->isConnected();
        };
        QTest::mouseClick(repair->Button_ok, Qt::LeftButton);
        QTest::mouseClick(repair->Button_Close, Qt::LeftButton);
    });
    form->RebuildClick();
    EXPECT_EQ(caption, QStringLiteral("数据修复管理窗口"));
    EXPECT_TRUE(listClosedDuringRepair);
    EXPECT_EQ(port.texts(),
              (QStringList{QStringLiteral("修复前需要备份一下数据库文件,请选择保存备份文件的位置"),
                           QStringLiteral("数据库文件成功备份到：") + QDir(chosen.path()).filePath(
                               QStringLiteral("快递单打印系统数据修复前2026-03-07 09.30备份文件")),
                           QStringLiteral("数据库文件修复完成")}));
    // After the repair the data module is connected again and the list is reopened with the same
    // two records.
    EXPECT_TRUE(dm->isConnected());
    ASSERT_TRUE(form->Query->isOpen());
    EXPECT_EQ(listedNames(), (QStringList{QStringLiteral("甲"), QStringLiteral("乙")}));
}

} // namespace qz
