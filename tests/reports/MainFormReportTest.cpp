// The main window's "打印F11": the report selection over the listed records,
// with the main window's templates, fields and export, the list detached
// while it is open.

#include "app/DMUnit.h"
#include "app/MainFormUnit.h"
#include "common/Clock.h"
#include "common/MessagePort.h"
#include "common/RecordingMessagePort.h"
#include "common/RunWideValues.h"
#include "data/AliasConfig.h"
#include "data/QZQueryUnit.h"
#include "data/SqlRoutines.h"
#include "forms/SelectItemQueryFormUnit.h"
#include "reports/SelectPrintTableFormUnit.h"
#include "support/ModalWindows.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace qz {

// Opens the main window over a test database and presses F11 to check the print report selection
// it shows. The test checks which templates it lists and which inputs it receives. It also checks
// that the main query's controls are disabled only while the window is open and that the current
// record is kept. SetUp fixes the configuration directory, the clock, the data alias, a company
// row and a system user before open builds TDM and TMainForm. TearDown drops the form before the
// data module it was built over. The second test shows that with no listed records, the print
// click opens no window and shows no message.
class MainWindowReports : public testing::Test {
protected:
    void SetUp() override
    {
        resetRunWideValues();
        qputenv("QZ_CONFIG_DIR", t.configDirectory().toUtf8());
        // The clock is pinned to one moment, on the same day as the CREATE_DATE that addRecord
        // writes.
        setClock([] { return QDateTime(QDate(2026, 3, 7), QTime(9, 30)); });
        ASSERT_TRUE(writeAlias(QStringLiteral("razoVavu"), t.dataDirectory()));
        ASSERT_TRUE(ExecSql(t.db(), QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, COMPANY_NAME) VALUES ('000001', '青舟商贸')")));
        runWide().CurrentUserId = QStringLiteral("G001");
        runWide().CurrentUserName = QStringLiteral("张三");
        runWide().IsSystemUser = true;
    }
    void TearDown() override
    {
        // The form is destroyed first because it was constructed over *dm.
        form.reset();
        dm.reset();
        setClock({});
    }

    // The record functions' rights, printing among them.
    void grantRecordRights()
    {
        // The compose and program ids are looked up by name, so the rights row carries the ids the
        // system tables hold.
        const QString compose =
            FetchText(t.db(), QStringLiteral("SELECT COMPOSE_ID FROM SYS_COMPOSE_TABLE WHERE COMPOSE_NAME = '快递单据管理'"));
        const QString program = FetchText(t.db(), QStringLiteral("SELECT PROGRAM_ID FROM SYS_PROGRAM_TABLE WHERE "
                                                                 "PROGRAM_NAME = '发件记录录入编辑' AND COMPOSE_ID = ")
                                                      + compose);
        // Grants add, edit, delete, browse and print, and refuses verify and currency; the F11
        // test then asserts that button_print is enabled.
        ASSERT_TRUE(ExecSql(t.db(), QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, "
                                                   "EDIT_RIGHT, DELETE_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, "
                                                   "CURRENCY_RIGHT) VALUES ('G001', %1, %2, '是', '是', '是', '是', '是', "
                                                   "'否', '否')")
                                        .arg(compose, program)));
    }

    void addRecord(const QString& id, const QString& name)
    {
        ASSERT_TRUE(ExecSql(t.db(), QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_NAME, CREATE_DATE, "
                                                   "STATUS) VALUES ('%1', '%2', '2026-03-07', '未打单')")
                                        .arg(id, name)));
    }

    void open()
    {
        dm = std::make_unique<TDM>(QStringLiteral("razoVavu"));
        form = std::make_unique<TMainForm>(*dm, locks.path());
        form->show();
        // Processing events lets the work queued by showing the window run before the tests
        // inspect Query.
        QApplication::processEvents();
    }

    test::TestDatabase t;
    QTemporaryDir locks;
    RecordingMessagePort port;
    ScopedMessagePort scope{port};
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TMainForm> form;
};

TEST_F(MainWindowReports, F11OpensTheSelectionOverTheListedRecordsWithTheListDetached)
{
    grantRecordRights();
    addRecord(QStringLiteral("260307000001"), QStringLiteral("甲"));
    addRecord(QStringLiteral("260307000002"), QStringLiteral("乙"));
    ASSERT_TRUE(ExecSql(t.db(), QStringLiteral("INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_INDEX, PRINT_NAME, PRINT_TYPE, "
                                               "PRINT_ID) VALUES ('MainForm', '快递月报', 'M', 'BX260307093000')")));
    open();
    ASSERT_TRUE(form->Query->isOpen());
    // Moving to the second record lets the test check afterwards that the selection left recNo
    // where it was.
    form->Query->moveTo(1);

    bool shown = false;
    bool detached = false;
    PrintTableInputs given;
    QStringList titles;
    bool excelShown = false;
    // The callback runs while the selection window is modal, so it captures what can only be seen
    // then, including ControlsDisabled on the main query. It then sends F12 to the window.
    test::onNextModal([&](QWidget* modal) {
        auto* selection = qobject_cast<TSelectPrintTableForm*>(modal);
        ASSERT_TRUE(selection);
        shown = selection->windowTitle() == QStringLiteral("打印报表选择窗口");
        detached = form->Query->ControlsDisabled();
        given = selection->selection().inputs();
        titles = selection->RadioGroup->items();
        excelShown = selection->Button_Excel->isVisible();
        QTest::keyClick(selection, Qt::Key_F12);
    });
    ASSERT_TRUE(form->button_print->isEnabled());
    QTest::keyClick(form.get(), Qt::Key_F11);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(detached);
    // Once the window is gone, the query's controls are enabled again and the cursor is still on
    // record 1.
    EXPECT_FALSE(form->Query->ControlsDisabled());
    EXPECT_EQ(form->Query->recNo(), 1);
    EXPECT_EQ(titles, QStringList{QStringLiteral("快递月报")});
    EXPECT_TRUE(excelShown);
    EXPECT_EQ(given.windowKey, QStringLiteral("MainForm"));
    EXPECT_EQ(QDir(given.place.folder), QDir(t.dataDirectory()));
    EXPECT_TRUE(given.place.table.isEmpty());
    EXPECT_EQ(given.dataSet, form->Query);
    EXPECT_EQ(given.reportName, QStringLiteral("快递记录"));
    EXPECT_TRUE(given.numbered);
    // The selection must receive all 38 of the main form's export columns, in the same order and
    // with the same field names and captions.
    EXPECT_EQ(given.columns.size(), 38);
    ASSERT_EQ(given.columns.size(), form->ExportColumns.size());
    for (qsizetype i = 0; i < given.columns.size(); ++i) {
        EXPECT_EQ(given.columns[i].fieldName, form->ExportColumns[i].fieldName);
        EXPECT_EQ(given.columns[i].caption, form->ExportColumns[i].caption);
    }
    EXPECT_TRUE(given.footerLines.isEmpty()); // no record column is a "_NUMBER" one
    EXPECT_FALSE(given.fieldsM.isEmpty());
    EXPECT_EQ(given.fieldsM.size(), given.fieldsMD.size());
    EXPECT_FALSE(given.addChoices.size() >= 2); // new templates are "M" without asking
    // port records any message shown during the run, so an empty list means none appeared.
    EXPECT_TRUE(port.texts().isEmpty()) << port.texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(MainWindowReports, WithoutListedRecordsF11OpensNothing)
{
    open();
    // QZ_CLIENT_TABLE has no rows here. PrintClick is called directly, and no modal window may be
    // active afterwards.
    form->PrintClick();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(port.texts().isEmpty());
}

} // namespace qz
