/*
 * Checks the date-node field choice window. OK with nothing chosen, or with the blank entry
 * chosen, reports a message and leaves the window open. OK with a real caption accepts the dialog
 * and closes it. open fills the combo the way the caller does, with two captions and a trailing
 * empty entry and no current index, so every test starts with nothing chosen.
 */
#include "records/SetClientFormUnit.h"

#include "common/RecordingMessagePort.h"
#include "forms/QZComboUnit.h"
#include "support/TestDatabase.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace qz {

using test::TestDatabase;

namespace {

class SetClientForm : public ::testing::Test {
protected:
    void SetUp() override { scope = std::make_unique<ScopedMessagePort>(port); }

    // Filled as the main window fills it: the date captions, "建挡日期", an empty entry.
    std::unique_ptr<TSetClientForm> open()
    {
        auto form = std::make_unique<TSetClientForm>(t.db());
        form->QZDBComboBox1->replaceItems({QStringLiteral("订单日期"), QStringLiteral("建挡日期"), QString()});
        // Index -1 leaves nothing selected, which is the state the first OK must refuse.
        form->QZDBComboBox1->setCurrentIndex(-1);
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return form;
    }

    TestDatabase t;
    RecordingMessagePort port;
    std::unique_ptr<ScopedMessagePort> scope;
};

} // namespace

TEST_F(SetClientForm, RefusesOkWithoutAChosenField)
{
    const auto form = open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("日期范围节点字段选择设置窗口"));
    EXPECT_EQ(form->Label1->text(), QStringLiteral("日期范围节点字段选择"));
    EXPECT_EQ(form->Button_ok->text(), QStringLiteral("确定"));

    QTest::mouseClick(form->Button_ok, Qt::LeftButton);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("必须选择一个期限节点字段")});

    // The empty entry at the end of the list is no choice either.
    form->QZDBComboBox1->setFocus();
    QTest::keyClick(form->QZDBComboBox1, Qt::Key_End);
    // End lands on index 2, the empty entry that counts as no choice.
    ASSERT_EQ(form->QZDBComboBox1->currentIndex(), 2);
    QTest::mouseClick(form->Button_ok, Qt::LeftButton);
    EXPECT_TRUE(form->isVisible());
    // The second refusal adds a second message, and the window stays open.
    EXPECT_EQ(port.texts().size(), 2);
}

TEST_F(SetClientForm, OkClosesWithTheChosenCaption)
{
    const auto form = open();
    form->QZDBComboBox1->setFocus();
    QTest::keyClick(form->QZDBComboBox1, Qt::Key_Home);
    // Home and then Down select index 1, the second caption, which the accepted result must keep.
    QTest::keyClick(form->QZDBComboBox1, Qt::Key_Down);
    QTest::mouseClick(form->Button_ok, Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(form->QZDBComboBox1->currentText(), QStringLiteral("建挡日期"));
    EXPECT_TRUE(port.messages().isEmpty());
}

} // namespace qz
