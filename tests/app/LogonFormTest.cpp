// The sign-in window driven as a person: typing, Enter, F3, F4 and Esc.

#include "app/LogonFormUnit.h"
#include "common/MessagePort.h"
#include "common/RecordingMessagePort.h"
#include "data/RegistryStore.h"
#include "common/RunWideValues.h"
#include "support/TestDatabase.h"
#include "support/QtPrinting.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace qz {

// Each test gets a shown, active sign-in form over freshly seeded users; members are destroyed in
// reverse order, so the form goes first and the recording port outlives the scope object that
// holds it.
class LogonForm : public testing::Test {
protected:
    void SetUp() override
    {
        // Run-wide values are shared by every test, so a previous sign-in's user would leak in
        // without this reset.
        resetRunWideValues();
        test::insertSampleUsers(t.db());
        // The text stored under "DIdoziZudo" is what a successful sign-in later reports as
        // CurrentImeName.
        WriteRegistryText(QStringLiteral("DIdoziZudo"), QStringLiteral("拼音"));
        form = std::make_unique<TLogonForm>(t.db());
        form->show();
        // The key helpers send to QApplication::focusWidget, which is one of the form's controls
        // only once the form is really active, hence the wait.
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    // Types into whatever has the focus, as a keyboard would.
    void type(const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); }
    void press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }

    test::TestDatabase t;
    RecordingMessagePort port;
    ScopedMessagePort scope{port};
    std::unique_ptr<TLogonForm> form;
};

TEST_F(LogonForm, ShowsItsCaptionsAndListsOnlyActiveUsers)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("用户登陆窗口"));
    EXPECT_EQ(form->LongNameLabel->text(), QStringLiteral("用户编号"));
    EXPECT_EQ(form->LongPasswordLabel->text(), QStringLiteral("用户口令"));
    EXPECT_EQ(form->ButtonOK->text(), QStringLiteral("确定[F3]"));
    EXPECT_EQ(form->ButtonCancel->text(), QStringLiteral("取消[F4]"));
    QStringList listed;
    for (int i = 0; i < form->UserIDBox->count(); ++i)
        listed.append(form->UserIDBox->itemText(i));
    // G002 is left out of the list; the attempts test treats it as a stopped user.
    EXPECT_EQ(listed, (QStringList{QStringLiteral("G001"), QStringLiteral("G003")}));
    EXPECT_EQ(form->PasswordEdit->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(form->UserIDBox->hasFocus());
}

TEST_F(LogonForm, EnterMovesOnAndF3SignsInWithTheTrimmedNumber)
{
    // The spaces around the number check that sign-in trims it to G001 before looking it up.
    type(QStringLiteral("  G001 "));
    // Return in the number box moves focus on instead of signing in.
    press(Qt::Key_Return);
    EXPECT_TRUE(form->PasswordEdit->hasFocus());
    type(QStringLiteral("123"));
    press(Qt::Key_F3);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(runWide().CurrentUserId, QStringLiteral("G001"));
    EXPECT_EQ(runWide().CurrentUserName, QStringLiteral("张三"));
    EXPECT_TRUE(runWide().IsSystemUser);
    EXPECT_EQ(runWide().CurrentImeName, QStringLiteral("拼音"));
    // A successful sign-in shows no message at all.
    EXPECT_TRUE(port.messages().isEmpty());
}

TEST_F(LogonForm, EnterOnTheOkButtonSignsIn)
{
    type(QStringLiteral("G003"));
    press(Qt::Key_Return);
    type(QStringLiteral("abc"));
    press(Qt::Key_Return);
    // After the password, Return moves focus to ButtonOK; the next Return presses it.
    EXPECT_TRUE(form->ButtonOK->hasFocus());
    press(Qt::Key_Return);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(runWide().CurrentUserId, QStringLiteral("G003"));
}

TEST_F(LogonForm, ThreeWrongAttemptsLeaveItOpenAndTheFourthCancels)
{
    // Each of the first three failures keeps the form open and puts focus back on the number box;
    // the fourth closes it as Rejected.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        form->UserIDBox->setEditText(QStringLiteral("G002")); // stopped: never signs in
        form->PasswordEdit->setText(QStringLiteral("pw"));
        QTest::mouseClick(form->ButtonOK, Qt::LeftButton);
        EXPECT_TRUE(form->isVisible()) << attempt;
        EXPECT_TRUE(form->UserIDBox->hasFocus()) << attempt;
    }
    form->UserIDBox->setEditText(QStringLiteral("G001"));
    // A password made of quotes and an OR condition is still just a wrong password for G001, so
    // this is the fourth failure.
    form->PasswordEdit->setText(QStringLiteral("' OR '1'='1"));
    QTest::mouseClick(form->ButtonOK, Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Rejected);
    // One message per failed attempt; the last one is the refusal to enter the system.
    EXPECT_EQ(port.texts().size(), 4);
    EXPECT_EQ(port.texts().last(), QStringLiteral("您可能是非法的用户,不能登陆系统"));
    EXPECT_EQ(runWide().CurrentUserName, QString());
}

TEST_F(LogonForm, ADatabaseErrorOfTheSignInReadLeavesTheWindowOpen)
{
    // Dropping the user table makes the sign-in read fail, so the form must stay open and the port
    // receive a database-error text.
    t.db().execute(QStringLiteral("DROP TABLE SYS_USER_TABLE"));
    form->UserIDBox->setEditText(QStringLiteral("G001"));
    form->PasswordEdit->setText(QStringLiteral("123"));
    QTest::mouseClick(form->ButtonOK, Qt::LeftButton); // the error reaches the program-wide handler
    EXPECT_TRUE(form->isVisible());
    ASSERT_FALSE(port.messages().isEmpty());
    EXPECT_EQ(port.messages().first().text, QStringLiteral("数据库操作错误"));
}

TEST_F(LogonForm, F4AndEscCancelFromEveryControl)
{
    const struct {
        const char* where;
        QWidget* control;
    } controls[] = {
        {"user number", form->UserIDBox},
        {"password", form->PasswordEdit},
        {"OK button", form->ButtonOK},
        {"Cancel button", form->ButtonCancel},
    };
    for (const auto& c : controls) {
        for (const Qt::Key key : {Qt::Key_F4, Qt::Key_Escape}) {
            SCOPED_TRACE(testing::Message() << c.where << " " << key);
            form->show();
            QApplication::setActiveWindow(form.get());
            ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
            // Setting the result to -1 before each press proves that this press, not an earlier
            // one, set Rejected.
            form->setResult(-1);
            c.control->setFocus();
            ASSERT_TRUE(c.control->hasFocus());
            press(key);
            EXPECT_FALSE(form->isVisible());
            EXPECT_EQ(form->result(), QDialog::Rejected);
            // Cancelling must also leave the number box's drop-down closed.
            EXPECT_FALSE(form->UserIDBox->view()->isVisible());
        }
    }
    EXPECT_TRUE(port.messages().isEmpty());
    EXPECT_EQ(runWide().CurrentUserName, QString());
}

TEST_F(LogonForm, F4InTheUserNumberBoxCancelsEvenWithItsListOpen)
{
    // Where the cursor starts: F4 there cancels instead of opening the list.
    ASSERT_TRUE(form->UserIDBox->hasFocus());
    type(QStringLiteral("G0"));
    press(Qt::Key_F4);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_FALSE(form->UserIDBox->view()->isVisible());

    // With the list opened by Alt+Down, F4 still cancels and the list goes.
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->setResult(-1);
    form->UserIDBox->setFocus();
    // Alt+Down opens the combo's list; the F4 press still goes to the focus widget, and the form
    // must both close the list and reject.
    QTest::keyClick(form->UserIDBox, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(form->UserIDBox->view()->isVisible());
    press(Qt::Key_F4);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_FALSE(form->UserIDBox->view()->isVisible());
}

TEST_F(LogonForm, F3SignsInFromEveryControl)
{
    // F3 is tried from the number box, the password field and even the Cancel button; each must
    // sign in.
    for (QWidget* control : std::initializer_list<QWidget*>{form->UserIDBox, form->PasswordEdit, form->ButtonCancel}) {
        SCOPED_TRACE(control->objectName().toStdString());
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        form->UserIDBox->setEditText(QStringLiteral("G001"));
        form->PasswordEdit->setText(QStringLiteral("123"));
        form->setResult(-1);
        control->setFocus();
        press(Qt::Key_F3);
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(form->result(), QDialog::Accepted);
        EXPECT_EQ(runWide().CurrentUserId, QStringLiteral("G001"));
        // Clearing the id lets the next iteration prove that its own sign-in set it again.
        runWide().CurrentUserId.clear();
    }
    EXPECT_TRUE(port.messages().isEmpty());
}

} // namespace qz
