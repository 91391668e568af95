// The main window's "发件人资料录入编辑": its right, one window however
// often it is chosen, and the caption following every save.

#include "app/DMUnit.h"
#include "app/MainFormUnit.h"
#include "common/Clock.h"
#include "common/MessagePort.h"
#include "common/RecordingMessagePort.h"
#include "common/RunWideValues.h"
#include "data/AliasConfig.h"
#include "data/QZQueryUnit.h"
#include "data/SqlRoutines.h"
#include "forms/QZEditUnit.h"
#include "waybill/CompanyFormUnit.h"
#include "support/TestDatabase.h"
#include "support/TypeText.h"

#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace qz {

using namespace qz::test;

class MainWindowCompany : public testing::Test {
protected:
    void SetUp() override
    {
        resetRunWideValues();
        qputenv("QZ_CONFIG_DIR", t.configDirectory().toUtf8());
        // A fixed clock keeps every date-dependent result repeatable; TearDown clears it again.
        setClock([] { return QDateTime(QDate(2026, 3, 7), QTime(9, 30)); });
        // The alias registered here is the same name open() passes to TDM, so the data module
        // opens the test database's data directory.
        ASSERT_TRUE(writeAlias(QStringLiteral("razoVavu"), t.dataDirectory()));
        // The company name in this row is the part of the main window's caption that the second
        // test checks and then changes.
        ASSERT_TRUE(ExecSql(t.db(), QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, COMPANY_NAME) VALUES ('000001', '青舟商贸')")));
        // G001 is the same user that grantCompanyRight gives the right to, so whether the window
        // opens depends only on that right row.
        runWide().CurrentUserId = QStringLiteral("G001");
        runWide().CurrentUserName = QStringLiteral("张三");
    }
    void TearDown() override
    {
        // Company windows are found among the top-level widgets and deleted first, before the main
        // form and the data module are reset.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TCompanyForm*>(w))
                delete w;
        form.reset();
        dm.reset();
        setClock({});
    }
    void grantCompanyRight()
    {
        // Grants G001 add, edit, delete, browse and print on compose 1, program 3, with verify and
        // currency refused. The first test shows that without this row the company window refuses
        // to open.
        ASSERT_TRUE(ExecSql(t.db(), QStringLiteral(
            "INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, DELETE_RIGHT, "
            "BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) VALUES ('G001', 1, 3, '是', '是', '是', '是', "
            "'是', '否', '否')")));
    }
    void open()
    {
        // The main form gets the temporary directory `locks` as its second argument, so each test
        // has a fresh, empty one.
        dm = std::make_unique<TDM>(QStringLiteral("razoVavu"));
        form = std::make_unique<TMainForm>(*dm, locks.path());
        form->show();
        // Lets the work queued while showing the window finish before a test reads titles or
        // triggers actions.
        QApplication::processEvents();
    }
    QList<TCompanyForm*> companyWindows() const
    {
        QList<TCompanyForm*> found;
        // Only visible TCompanyForm windows count, so the result holds the windows a user would
        // see.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* company = qobject_cast<TCompanyForm*>(w); company && company->isVisible())
                found.append(company);
        return found;
    }

    TestDatabase t;
    QTemporaryDir locks;
    RecordingMessagePort port;
    // This is declared after `port` and so destroyed before it, so messages are routed to `port`
    // for the whole life of the fixture.
    ScopedMessagePort scope{port};
    // `dm` is declared before `form`, so on destruction the form goes first, in the same order
    // TearDown resets them.
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TMainForm> form;
};

TEST_F(MainWindowCompany, WithoutTheRightTheWindowStaysClosed)
{
    open();
    // With no right row, the trigger shows exactly one message naming the program and opens no
    // window.
    form->N_Company->trigger();
    QApplication::processEvents();
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("您没有在程序\"发件人资料录入编辑\"中的权限")});
    EXPECT_TRUE(companyWindows().isEmpty());
}

TEST_F(MainWindowCompany, OpenedTwiceItIsOneWindowAndASaveRetitlesTheMainWindow)
{
    grantCompanyRight();
    open();
    // The caption is the company name followed by "快递单打印系统".
    EXPECT_EQ(form->windowTitle(), QStringLiteral("青舟商贸快递单打印系统"));
    form->N_Company->trigger();
    QApplication::processEvents();
    // The second trigger must bring back the open window rather than create another, so one
    // visible window is expected.
    form->N_Company->trigger();
    QApplication::processEvents();
    ASSERT_EQ(companyWindows().size(), 1);
    TCompanyForm* company = companyWindows().first();
    EXPECT_EQ(company->objectName(), QStringLiteral("CompanyForm"));
    EXPECT_TRUE(port.texts().isEmpty()) << port.texts().join(QLatin1Char('|')).toStdString();

    // The company window is made active so that the key clicks below reach its editor.
    QApplication::setActiveWindow(company);
    company->button_edit->click();
    ASSERT_TRUE(company->Query->isEditing());
    company->QZDBEdit_COMPANY_NAME->selectAll();
    // Select-all followed by Delete empties the field before the new name is typed.
    QTest::keyClick(company->QZDBEdit_COMPANY_NAME, Qt::Key_Delete);
    typeText(company->QZDBEdit_COMPANY_NAME, QStringLiteral("青舟快运"));
    company->button_save->click();
    ASSERT_FALSE(company->Query->isEditing());
    // Saving retitles the main window at once, with no reopen.
    EXPECT_EQ(form->windowTitle(), QStringLiteral("青舟快运快递单打印系统"));

    company->button_edit->click();
    company->QZDBEdit_COMPANY_NAME->selectAll();
    // The name is cleared and saved empty. The caption then falls back to the bare suffix.
    QTest::keyClick(company->QZDBEdit_COMPANY_NAME, Qt::Key_Delete);
    company->button_save->click();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("快递单打印系统"));
}

} // namespace qz
