// The first-run window driven as a person: typing, Enter, F3 and F4.

#include "app/EnrolFormUnit.h"
#include "app/SetAutoIDFormUnit.h"
#include "common/RecordingMessagePort.h"
#include "common/RunWideValues.h"
#include "forms/FakeInputMethodLayer.h"
#include "forms/QZComboUnit.h"
#include "forms/QZEditUnit.h"
#include "support/TestDatabase.h"
#include "support/TypeText.h"
#include "support/ModalWindows.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace qz {

// Each test gets a new test database, a fake input-method layer offering two names, and a
// recording port that takes message-box texts for the test's lifetime. Members are destroyed in
// reverse order, so the form goes first, before the port, the layer and the database it was built
// on.
class EnrolForm : public testing::Test {
protected:
    void SetUp() override
    {
        // Clears the signed-in user and other run-wide values left by an earlier test, then pins
        // the work date.
        resetRunWideValues();
        runWide().WorkDate = QStringLiteral("2026-03-07");
        form = std::make_unique<TEnrolForm>(t.db());
        form->show();
        // Key clicks go to QApplication::focusWidget(), which is a box of this form only once the
        // window is active; the ASSERT stops the test if it never becomes active.
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    // Targets whatever widget holds focus at the moment of the call, so a sequence of type and
    // press follows the focus moves that Enter makes.
    void type(const QString& text) { test::typeText(QApplication::focusWidget(), text); }
    void press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }
    // Fills every box from the first, moving on with Enter as the person does.
    void fillIn(const QStringList& values)
    {
        for (const QString& value : values) {
            type(value);
            press(Qt::Key_Return);
        }
    }
    // Twelve values in the boxes' Enter order, from the company name down to the password and its
    // identical confirmation.
    static QStringList complete()
    {
        return {"青舟商贸", "王小二", "310000", "0571-88886666", "13800000000", "文三路1号", "杭州", "浙江",
                "0001", "管理员", "secret", "secret"};
    }
    // Returns the first cell of the first row as text, or an empty string if the query gives no
    // row, which is why counts are compared with "0" and not 0.
    QString count(const QString& table) { return test::rowsOf(t.db(), "SELECT COUNT(*) FROM " + table).value(0).value(0); }

    test::TestDatabase t;
    // The two names here are what QZComboBox1's count of 2 is checked against.
    test::FakeInputMethodLayer ime{{QStringLiteral("pinyin"), QStringLiteral("wubi")}};
    RecordingMessagePort port;
    ScopedMessagePort scope{port};
    std::unique_ptr<TEnrolForm> form;
};

TEST_F(EnrolForm, ShowsItsBoxesInTabOrderWithTheirLimits)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("注册窗口"));
    EXPECT_EQ(form->HintLabel->text(), QStringLiteral("自己输入:发件单位 、用户编号、用户姓名、口令 ！"));
    EXPECT_EQ(form->Button_Ok->text(), QStringLiteral("确认F3"));
    EXPECT_EQ(form->Button_Close->text(), QStringLiteral("关闭F4"));
    EXPECT_TRUE(form->QZEdit1->hasFocus());
    EXPECT_FALSE(form->QZComboBox1->isVisible());
    EXPECT_EQ(form->QZComboBox1->count(), 2);
    EXPECT_EQ(form->QZEdit2->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form->QZEdit3->echoMode(), QLineEdit::Password);

    // The boxes in the order Enter visits them. Each limit at the same index is a byte limit, not
    // a character limit. The twelfth Enter moves focus to the OK button.
    const QList<TQZEdit*> order{form->QZEdit1, form->QZEdit6, form->QZEdit7, form->QZEdit8,
                                form->QZEdit9, form->QZEdit10, form->QZEdit11, form->QZEdit12,
                                form->QZEdit4, form->QZEdit5, form->QZEdit2, form->QZEdit3};
    const QList<int> limits{40, 20, 20, 20, 20, 40, 20, 20, 6, 20, 10, 10};
    for (int i = 0; i < order.size(); ++i) {
        ASSERT_TRUE(order[i]->hasFocus()) << "box " << i;
        EXPECT_EQ(order[i]->maxByteLength(), limits[i]) << "box " << i;
        press(Qt::Key_Return);
    }
    EXPECT_TRUE(form->Button_Ok->hasFocus());
}

TEST_F(EnrolForm, ARefusedEntryWarnsFocusesItsBoxAndStoresNothing)
{
    QStringList noAddress = complete();
    // Index 5 is the address. Two blanks count as empty, so the address refusal is expected, with
    // focus on QZEdit10.
    noAddress[5] = QStringLiteral("  ");
    fillIn(noAddress);
    press(Qt::Key_F3);
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("必须输入发件地址")});
    EXPECT_TRUE(form->QZEdit10->hasFocus());
    EXPECT_TRUE(form->isVisible());

    port.clear();
    form->QZEdit10->setText(QStringLiteral("文三路1号"));
    // A confirmation differing only in letter case is refused. The refusal puts focus on the
    // password box, QZEdit2, not on the confirmation.
    form->QZEdit3->setText(QStringLiteral("secreT"));
    press(Qt::Key_F3);
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("口令确认错误")});
    EXPECT_TRUE(form->QZEdit2->hasFocus());
    EXPECT_EQ(count("SYS_COMPANY_TABLE"), "0");
    EXPECT_EQ(count("SYS_USER_TABLE"), "0");
    EXPECT_EQ(count("SYS_RIGHT_TABLE"), "0");
}

TEST_F(EnrolForm, F3StoresTellsTheUserAndEndsWithTheNumberingScheme)
{
    fillIn(complete());
    bool numberingShown = false;
    // F3 blocks inside the numbering dialog's modal loop, so this handler, run when that dialog
    // appears, checks that the first-run window is already hidden and then clicks OK to let the
    // press return.
    test::onNextModal([&](QWidget* modal) {
        auto* numbering = qobject_cast<TSetAutoIDForm*>(modal);
        ASSERT_TRUE(numbering);
        numberingShown = true;
        EXPECT_FALSE(form->isVisible());
        numbering->Button_ok->click();
    });
    press(Qt::Key_F3); // returns once the numbering dialog is closed
    EXPECT_TRUE(numberingShown);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    // The trailing blanks are part of the expected text.
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("您的用户名称是：管理员\n    用户编号是：0001\n    您的口令是：secret       ")});
    EXPECT_EQ(count("SYS_COMPANY_TABLE"), "1");
    EXPECT_EQ(count("SYS_RIGHT_TABLE"), "5");
    EXPECT_EQ(test::rowsOf(t.db(), "SELECT USE_ID, SYS_USER FROM SYS_USER_TABLE"), (QList<QStringList>{{"0001", "是"}}));
    EXPECT_EQ(runWide().CurrentUserId, QStringLiteral("0001"));
}

TEST_F(EnrolForm, F4ClosesWithoutStoring)
{
    fillIn(complete());
    // F4 rejects the dialog after every box is filled and stores nothing.
    press(Qt::Key_F4);
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(count("SYS_COMPANY_TABLE"), "0");
    EXPECT_EQ(count("SYS_USER_TABLE"), "0");
}

} // namespace qz
