// The main window's picture and document buttons, and the batch delete
// taking the listed records' attachments with them.

#include "app/DMUnit.h"
#include "app/MainFormUnit.h"
#include "common/Clock.h"
#include "common/MessagePort.h"
#include "common/RecordingMessagePort.h"
#include "common/RunWideValues.h"
#include "data/AliasConfig.h"
#include "data/QZQueryUnit.h"
#include "data/SqlRoutines.h"
#include "forms/QZNDBGridUnit.h"
#include "forms/QZTreeViewUnit.h"
#include "records/SelectClientFileFormUnit.h"
#include "records/SelectClientPictureFormUnit.h"
#include "support/ModalWindows.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace qz {
namespace {

using namespace qz::test;

// SetUp fixes the clock, points QZ_CONFIG_DIR at this test's configuration folder, writes the
// "razoVavu" alias, adds a company row and signs G001 in as a system user; tests seed records
// before calling open() so the form loads them.
class MainWindowAttachments : public testing::Test {
protected:
    void SetUp() override
    {
        resetRunWideValues();
        qputenv("QZ_CONFIG_DIR", t.configDirectory().toUtf8());
        // The fixed clock lets the program's idea of today match the CREATE_DATE that the tests
        // give their records.
        setClock([] { return QDateTime(QDate(2026, 3, 7), QTime(9, 30)); });
        ASSERT_TRUE(writeAlias(QStringLiteral("razoVavu"), t.dataDirectory()));
        ASSERT_TRUE(ExecSql(t.db(), QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, COMPANY_NAME) VALUES ('000001', '青舟商贸')")));
        runWide().CurrentUserId = QStringLiteral("G001");
        runWide().CurrentUserName = QStringLiteral("张三");
        runWide().IsSystemUser = true;
    }
    void TearDown() override
    {
        // The form is built on a reference to *dm, so it is destroyed first; the clock is then
        // reset for later tests.
        form.reset();
        dm.reset();
        setClock({});
    }
    // processEvents lets queued start-up work run before the test inspects the form.
    TMainForm& open()
    {
        dm = std::make_unique<TDM>(QStringLiteral("razoVavu"));
        form = std::make_unique<TMainForm>(*dm, locks.path());
        form->show();
        QApplication::processEvents();
        return *form;
    }
    void insertRecord(const QString& id, const QString& orderId, const QString& name, const QString& createDate)
    {
        // The values are pasted into the SQL with arg, so they must contain no single quotes.
        ASSERT_TRUE(ExecSql(t.db(), QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_ORDER_ID, "
                                                   "CLIENT_NAME, CREATE_DATE, STATUS) VALUES ('%1', '%2', '%3', '%4', '未打单')")
                                        .arg(id, orderId, name, createDate)));
    }
    // An attachment row with its stored file.
    void attach(const QString& table, const QString& idColumn, const QString& titleColumn, const QString& record,
                const QString& id)
    {
        // Every row gets the title x.jpg; the stored file is named after the attachment id under
        // root/DataFile, which is where storedExists looks.
        ASSERT_TRUE(ExecSql(t.db(), QStringLiteral("INSERT INTO %1 (CLIENT_RECORD_ID, %2, %3) VALUES ('%4', '%5', 'x.jpg')")
                                        .arg(table, idColumn, titleColumn, record, id)));
        QDir().mkpath(t.root() + QStringLiteral("/DataFile"));
        QFile file(t.root() + QStringLiteral("/DataFile/") + id);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("stored");
    }
    // The record rights that let F8 delete.
    void grantRecordRights()
    {
        Database& db = t.db();
        // Group and program ids are looked up by name instead of being fixed, then G001 gets add,
        // edit, delete, browse and print but not verify or currency.
        const QString compose = FetchText(db, QStringLiteral("SELECT COMPOSE_ID FROM SYS_COMPOSE_TABLE WHERE COMPOSE_NAME = '快递单据管理'"));
        const QString program = FetchText(db, QStringLiteral("SELECT PROGRAM_ID FROM SYS_PROGRAM_TABLE WHERE PROGRAM_NAME = "
                                                             "'发件记录录入编辑' AND COMPOSE_ID = ") + compose);
        ASSERT_TRUE(ExecSql(db, QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, "
                                               "EDIT_RIGHT, DELETE_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) "
                                               "VALUES ('G001', %1, %2, '是', '是', '是', '是', '是', '否', '否')")
                                    .arg(compose, program)));
    }
    bool storedExists(const QString& id) const { return QFile::exists(t.root() + QStringLiteral("/DataFile/") + id); }

    TestDatabase t;
    QTemporaryDir locks;
    RecordingMessagePort port;
    ScopedMessagePort scope{port};
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TMainForm> form;
};

TEST_F(MainWindowAttachments, HiddenButtonsRefuseAnEmptyListAndOpenTheCurrentRecordsLists)
{
    open();
    EXPECT_FALSE(form->SpeedButton3->isVisible());
    EXPECT_FALSE(form->SpeedButton2->isVisible());
    // Clicking hidden buttons still runs their handlers, which refuse with one message each since
    // no record is listed.
    form->SpeedButton3->click();
    form->SpeedButton2->click();
    EXPECT_EQ(port.texts(), (QStringList{QStringLiteral("没有快件记录,不能有快件记录图片文档"),
                                         QStringLiteral("没有快件记录,不能有快件记录电子文档")}));
    // Form and TDM are rebuilt after seeding so the new rows are loaded; the form goes first
    // because it refers to dm.
    form.reset();
    dm.reset();

    insertRecord(QStringLiteral("260307000001"), QStringLiteral("2026030001"), QStringLiteral("王小明"),
                 QStringLiteral("2026-03-07"));
    attach(QStringLiteral("QZ_CLIENT_MASTER_PICTURE_TABLE"), QStringLiteral("PICTURE_RECORD_ID"),
           QStringLiteral("PICTURE_TITLE_NAME"), QStringLiteral("260307000001"), QStringLiteral("B260307000009"));
    open();
    // Top-level item 8 is the node whose list holds the seeded record, as the ASSERT on
    // recordCount checks.
    form->QZTreeView->setCurrentItem(form->QZTreeView->topLevelItem(8));
    QApplication::processEvents();
    ASSERT_EQ(form->Query->recordCount(), 1);
    QString title, header;
    int rows = -1;
    bool mayAdd = false;
    // The lambda runs in the picture list that SpeedButton3 opens, records what it shows and
    // closes it so click() can return.
    actInNextModal<TSelectClientPictureForm>([&](TSelectClientPictureForm* list) {
        title = list->windowTitle();
        header = list->Label24->text();
        rows = list->Query->recordCount();
        mayAdd = list->Rights.add;
        QTest::mouseClick(list->button_close, Qt::LeftButton);
    });
    form->SpeedButton3->click();
    EXPECT_EQ(title, QStringLiteral("订单相关图片保存浏览窗口"));
    const QHash<QString, QString>& captions = runWide().FieldCaptions;
    // The header is the order caption, ": " and the order id, followed, two spaces apart, by the
    // name part only when a CLIENT_NAME caption exists.
    QString expected = captions.value(QStringLiteral("CLIENT_ORDER_ID")) + QStringLiteral(": 2026030001");
    if (!captions.value(QStringLiteral("CLIENT_NAME")).isEmpty())
        expected += QStringLiteral("  ") + captions.value(QStringLiteral("CLIENT_NAME")) + QStringLiteral(": 王小明");
    EXPECT_EQ(header, expected);
    EXPECT_EQ(rows, 1);
    // The list takes its add right from the main form's record rights.
    EXPECT_EQ(mayAdd, form->RecordRights.add);

    actInNextModal<TSelectClientFileForm>([&](TSelectClientFileForm* list) {
        rows = list->Query->recordCount();
        QTest::mouseClick(list->button_close, Qt::LeftButton);
    });
    form->SpeedButton2->click();
    // The record has a picture but no document, so the document list is empty.
    EXPECT_EQ(rows, 0);
}

TEST_F(MainWindowAttachments, F8TakesTheListedRecordsAttachmentsAndLeavesTheOthers)
{
    // Only the first record is dated on the clock's day, so node 8 lists just that one and F8 must
    // delete only its attachment rows and files.
    insertRecord(QStringLiteral("260307000001"), QStringLiteral("2026030001"), QStringLiteral("今天甲"), QStringLiteral("2026-03-07"));
    insertRecord(QStringLiteral("260306000001"), QStringLiteral("2026030002"), QStringLiteral("昨天乙"), QStringLiteral("2026-03-06"));
    const QString pictures = QStringLiteral("QZ_CLIENT_MASTER_PICTURE_TABLE");
    const QString files = QStringLiteral("QZ_CLIENT_MASTER_FILE_TABLE");
    attach(pictures, QStringLiteral("PICTURE_RECORD_ID"), QStringLiteral("PICTURE_TITLE_NAME"), QStringLiteral("260307000001"),
           QStringLiteral("B260307000011"));
    attach(files, QStringLiteral("FILE_RECORD_ID"), QStringLiteral("FILE_TITLE_NAME"), QStringLiteral("260307000001"),
           QStringLiteral("A260307000012"));
    attach(pictures, QStringLiteral("PICTURE_RECORD_ID"), QStringLiteral("PICTURE_TITLE_NAME"), QStringLiteral("260306000001"),
           QStringLiteral("B260306000013"));
    attach(files, QStringLiteral("FILE_RECORD_ID"), QStringLiteral("FILE_TITLE_NAME"), QStringLiteral("260306000001"),
           QStringLiteral("A260306000014"));
    grantRecordRights();
    open();
    form->QZTreeView->setCurrentItem(form->QZTreeView->topLevelItem(8));
    QApplication::processEvents();
    ASSERT_EQ(form->Query->recordCount(), 1);
    // One yes answers the delete confirmation.
    port.queueAnswers({true});
    form->DBGrid1->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
    EXPECT_FALSE(storedExists(QStringLiteral("B260307000011")));
    EXPECT_FALSE(storedExists(QStringLiteral("A260307000012")));
    EXPECT_TRUE(storedExists(QStringLiteral("B260306000013")));
    EXPECT_TRUE(storedExists(QStringLiteral("A260306000014")));
    EXPECT_EQ(rowsOf(t.db(), QStringLiteral("SELECT PICTURE_RECORD_ID FROM QZ_CLIENT_MASTER_PICTURE_TABLE")),
              (QList<QStringList>{{"B260306000013"}}));
    EXPECT_EQ(rowsOf(t.db(), QStringLiteral("SELECT FILE_RECORD_ID FROM QZ_CLIENT_MASTER_FILE_TABLE")),
              (QList<QStringList>{{"A260306000014"}}));
}

} // namespace
} // namespace qz
