// The password window as its user works it: the boxes, the keys and the
// refusals with the focus where each one leaves it.

#include "common/MessagePort.h"
#include "common/RecordingMessagePort.h"
#include "common/RunWideValues.h"
#include "data/SqlRoutines.h"
#include "forms/QZEditUnit.h"
#include "users/PasswordChangeUnit.h"
#include "support/TestDatabase.h"
#include "support/TypeText.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace qz {

using namespace qz::test;

// The current user is G003, whose stored password after insertSampleUsers is "abc". The window is
// shown and made active, so the simulated keys reach its focused box.
class PasswordWindow : public testing::Test {
protected:
    void SetUp() override
    {
        // Run-wide values are reset first, so a user set by an earlier test cannot carry over.
        resetRunWideValues();
        runWide().CurrentUserId = QStringLiteral("G003");
        insertSampleUsers(t.db());
        form = new TPasswordChangeForm(t.db());
        form->show();
        QApplication::setActiveWindow(form);
        // An ASSERT in SetUp stops the test before any key is pressed into an inactive window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }
    // form is a QPointer, so if the window has already deleted itself it reads as null, and
    // deleting null does nothing.
    void TearDown() override { delete form; }

    void fill(TQZEdit* box, const QString& text)
    {
        box->setFocus();
        // clear() empties the box directly, and typeText then enters the new text key by key.
        box->clear();
        typeText(box, text);
    }
    QString stored()
    {
        // This reads G003's row straight from the database, so the tests check what was actually
        // written, not what the window shows.
        return FetchText(t.db(), QStringLiteral("SELECT USE_PASSWORD FROM SYS_USER_TABLE WHERE USE_ID = 'G003'"));
    }

    TestDatabase t;
    RecordingMessagePort port;
    ScopedMessagePort scope{port};
    QPointer<TPasswordChangeForm> form;
};

TEST_F(PasswordWindow, BoxesHideAndLimitWhatIsTypedAndEnterMovesOn)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("用户口令修改窗口"));
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(QApplication::focusWidget(), form->QZEdit3);
    for (TQZEdit* box : {form->QZEdit3, form->QZEdit1, form->QZEdit2}) {
        EXPECT_EQ(box->echoMode(), QLineEdit::Password);
        EXPECT_EQ(box->maxLength(), 10);
    }
    // Twelve letters are typed and the length of 10 keeps "abcdefghij".
    typeText(form->QZEdit3, QStringLiteral("abcdefghijkl"));
    EXPECT_EQ(form->QZEdit3->text(), QStringLiteral("abcdefghij"));
    // Enter walks from the old-password box to the new box, then to the confirmation box, then to
    // OK.
    const QList<QWidget*> order{form->QZEdit1, form->QZEdit2, form->Button_ok};
    for (QWidget* next : order) {
        pressKey(form, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), next);
    }
}

// Wrong old password, then a differing confirmation, then the change: the
// stored password is the trimmed one, quote and all, and the window closes.
TEST_F(PasswordWindow, RefusalsKeepTheWindowAndTheChangeClosesIt)
{
    // "abd" differs from the stored "abc". F3 submits here just as the later Return on OK does.
    fill(form->QZEdit3, QStringLiteral("abd"));
    fill(form->QZEdit1, QStringLiteral("x"));
    fill(form->QZEdit2, QStringLiteral("x"));
    pressKey(form, Qt::Key_F3);
    EXPECT_EQ(port.texts().value(0), QStringLiteral("错误的老口令"));
    EXPECT_EQ(QApplication::focusWidget(), form->QZEdit3);

    fill(form->QZEdit3, QStringLiteral("abc"));
    // The new box still holds "x" from before, so "y" makes the confirmation differ, and the
    // refusal puts the focus back on the new box.
    fill(form->QZEdit2, QStringLiteral("y"));
    pressKey(form, Qt::Key_F3);
    EXPECT_EQ(port.texts().value(1), QStringLiteral("新口令与确认的新口令不一致"));
    EXPECT_EQ(QApplication::focusWidget(), form->QZEdit1);
    EXPECT_EQ(stored(), QStringLiteral("abc"));

    // The spaces around the new password are trimmed before it is compared with the confirmation,
    // so " abc'1 " matches "abc'1" and the quote is stored unchanged.
    fill(form->QZEdit1, QStringLiteral(" abc'1 "));
    fill(form->QZEdit2, QStringLiteral("abc'1"));
    form->Button_ok->setFocus();
    pressKey(form, Qt::Key_Return);
    EXPECT_EQ(port.texts().value(2), QStringLiteral("口令改变成功"));
    EXPECT_EQ(stored(), QStringLiteral("abc'1"));
    // Pending events are processed so that a deferred close or delete has run; a deleted window
    // leaves form null.
    QApplication::processEvents();
    EXPECT_TRUE(!form || !form->isVisible());
}

TEST_F(PasswordWindow, AnEmptyOldPasswordAsksForTheOldOne)
{
    // The old-password box is left empty; only the new one is filled.
    fill(form->QZEdit1, QStringLiteral("new"));
    pressKey(form, Qt::Key_F3);
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("必须输入老口令")});
    EXPECT_EQ(QApplication::focusWidget(), form->QZEdit3);
}

TEST_F(PasswordWindow, CloseEmptiesTheNewPasswordsAndChangesNothing)
{
    fill(form->QZEdit3, QStringLiteral("abc"));
    fill(form->QZEdit1, QStringLiteral("new"));
    fill(form->QZEdit2, QStringLiteral("new"));
    TQZEdit* newBox = form->QZEdit1;
    TQZEdit* confirmBox = form->QZEdit2;
    // Deletion on close is turned off so the window survives F4 and its boxes can still be read
    // through the saved pointers.
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    pressKey(form, Qt::Key_F4);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(newBox->text().isEmpty());
    EXPECT_TRUE(confirmBox->text().isEmpty());
    EXPECT_EQ(stored(), QStringLiteral("abc"));
    // Closing reports nothing, and the stored password is still "abc".
    EXPECT_TRUE(port.texts().isEmpty());
}

} // namespace qz
