// The sender company window: one company, added while there is none,
// edited and saved; each save names the company for the main window.

#include "common/Clock.h"
#include "common/MessagePort.h"
#include "common/RecordingMessagePort.h"
#include "common/RunWideValues.h"
#include "data/QZQueryUnit.h"
#include "data/SqlRoutines.h"
#include "forms/QZEditUnit.h"
#include "forms/QZNDBGridUnit.h"
#include "waybill/CompanyFormUnit.h"
#include "support/TestDatabase.h"
#include "support/TypeText.h"

#include <QApplication>
#include <QHeaderView>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace qz {

using namespace qz::test;

class CompanyWindow : public testing::Test {
protected:
    void SetUp() override
    {
        resetRunWideValues();
        // Both the clock and the work date are fixed, so the stamped dates can be compared with
        // 2026-03-07; TearDown clears the clock again.
        setClock([] { return QDateTime(QDate(2026, 3, 7), QTime(9, 30)); });
        runWide().CurrentUserId = QStringLiteral("G001");
        runWide().CurrentUserName = QStringLiteral("张三");
        runWide().WorkDate = QStringLiteral("2026-03-07");
        // Grants user G001, set as the current user above, every right flag on program 3 before
        // any form is opened, each flag holding '是'.
        ASSERT_TRUE(ExecSql(t.db(), QStringLiteral(
            "INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, DELETE_RIGHT, "
            "BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) VALUES ('G001', 1, 3, '是', '是', '是', '是', "
            "'是', '是', '是')")));
    }
    void TearDown() override
    {
        // form is a QPointer, so it reads as null when open() never ran or the form is already
        // gone, and deleting null does nothing.
        delete form;
        setClock({});
    }

    void open()
    {
        form = new TCompanyForm(t.db());
        // The spy is attached before the form is shown, so it records every companySaved emission
        // from the first key press on.
        saved = std::make_unique<QSignalSpy>(form.data(), &TCompanyForm::companySaved);
        form->show();
        QApplication::setActiveWindow(form);
        // The tests drive the form only through key presses, so it must be the active window
        // before they start.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }
    void press(Qt::Key key)
    {
        test::pressKey(form.data(), key);
    }
    void fill(TQZDBEdit* box, const QString& text)
    {
        // Selects all and deletes before typing, so the box ends up holding exactly the given text
        // through the same key path a person uses; an empty string leaves it empty.
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        typeText(box, text);
    }
    QList<QStringList> stored()
    {
        // Reads the saved rows straight from the database, so the checks see what was stored, not
        // what the boxes show.
        return rowsOf(t.db(), QStringLiteral("SELECT COMPANY_ID, COMPANY_NAME, COMPANY_EMPLOYEE_NAME, COMPANY_POSTCODE, "
                                             "COMPANY_POSTCODE_WIDTH, CREATE_NAME, CREATE_DATE FROM SYS_COMPANY_TABLE"));
    }

    TestDatabase t;
    RecordingMessagePort port;
    ScopedMessagePort scope{port};
    QPointer<TCompanyForm> form;
    // Created in open(); each recorded emission carries the company name as its first argument.
    std::unique_ptr<QSignalSpy> saved;
};

TEST_F(CompanyWindow, TheFirstCompanyIsNumberedOneAndASecondIsRefused)
{
    open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("发件人资料编辑窗口"));
    EXPECT_FALSE(form->button_delete->isVisible());
    EXPECT_FALSE(form->button_find->isVisible());
    EXPECT_FALSE(form->button_print->isVisible());
    // F5 starts a new company while the table is empty, and focus lands on the name box, which is
    // why typing needs no fill() here.
    press(Qt::Key_F5);
    ASSERT_TRUE(form->Query->isNewRecord());
    EXPECT_EQ(QApplication::focusWidget(), form->QZDBEdit_COMPANY_NAME);
    typeText(form->QZDBEdit_COMPANY_NAME, QStringLiteral("青舟商贸"));
    fill(form->QZDBEdit_COMPANY_EMPLOYEE_NAME, QStringLiteral("李明"));
    fill(form->QZDBEdit_COMPANY_POSTCODE, QStringLiteral("310000"));
    fill(form->QZDBEdit_COMPANY_POSTCODE_WIDTH, QStringLiteral("5.5"));
    press(Qt::Key_F8);
    ASSERT_FALSE(form->Query->isEditing()) << port.texts().join(QLatin1Char('|')).toStdString();
    // The first company gets id 000001, keeps the width as the text 5.5, and is stamped with the
    // current user name and the fixed work date.
    EXPECT_EQ(stored(), (QList<QStringList>{{QStringLiteral("000001"), QStringLiteral("青舟商贸"), QStringLiteral("李明"),
                                             QStringLiteral("310000"), QStringLiteral("5.5"), QStringLiteral("张三"),
                                             QStringLiteral("2026-03-07")}}));
    EXPECT_EQ(runWide().SenderCompanyName, QStringLiteral("青舟商贸"));
    ASSERT_EQ(saved->count(), 1);
    EXPECT_EQ(saved->at(0).at(0).toString(), QStringLiteral("青舟商贸"));

    // With one company stored, F5 adds nothing: there is exactly one message, no edit starts and
    // the table still has one row.
    press(Qt::Key_F5);
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("公司名称只能有一个")});
    EXPECT_FALSE(form->Query->isEditing());
    EXPECT_EQ(stored().size(), 1);
    // F7 does not remove the row while the delete button is hidden.
    press(Qt::Key_F7);
    EXPECT_EQ(stored().size(), 1) << "there is no deleting here";
}

TEST_F(CompanyWindow, EachSaveNamesTheCompanyAnEmptyNameToo)
{
    ASSERT_TRUE(ExecSql(t.db(), QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, COMPANY_NAME) VALUES ('000001', '青舟商贸')")));
    open();
    EXPECT_EQ(form->QZDBEdit_COMPANY_NAME->text(), QStringLiteral("青舟商贸"));
    const QHeaderView* header = form->DBGrid->horizontalHeader();
    // Takes the column shown first through logicalIndex, since the header's visual order may
    // differ from the model's.
    EXPECT_EQ(form->DBGrid->model()->headerData(header->logicalIndex(0), Qt::Horizontal).toString(), QStringLiteral("单位编号"));

    press(Qt::Key_F6);
    fill(form->QZDBEdit_COMPANY_NAME, QStringLiteral("青舟快运"));
    press(Qt::Key_F8);
    ASSERT_FALSE(form->Query->isEditing());
    press(Qt::Key_F6);
    // Clearing the name and saving is accepted: the signal then carries an empty name and the
    // run-wide sender name becomes empty too.
    fill(form->QZDBEdit_COMPANY_NAME, QString());
    press(Qt::Key_F8);
    ASSERT_FALSE(form->Query->isEditing());
    ASSERT_EQ(saved->count(), 2);
    EXPECT_EQ(saved->at(0).at(0).toString(), QStringLiteral("青舟快运"));
    EXPECT_EQ(saved->at(1).at(0).toString(), QString());
    EXPECT_EQ(runWide().SenderCompanyName, QString());
    // Each edit stamps EDIT_NAME and EDIT_DATE, so after two saves the one row holds the user and
    // the fixed date.
    EXPECT_EQ(rowsOf(t.db(), QStringLiteral("SELECT EDIT_NAME, EDIT_DATE FROM SYS_COMPANY_TABLE")),
              (QList<QStringList>{{QStringLiteral("张三"), QStringLiteral("2026-03-07")}}));
}

} // namespace qz
