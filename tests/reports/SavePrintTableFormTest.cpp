// The title window a template is saved under, driven as a person.

#include "common/MessagePort.h"
#include "common/RecordingMessagePort.h"
#include "forms/QZEditUnit.h"
#include "reports/SavePrintTableFormUnit.h"
#include "support/TypeText.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace qz {

using namespace qz::test;

// Fixture: opens the title dialog with an optional initial title and waits until it is the active
// window, so focus checks and key presses reach it.
class TemplateTitleWindow : public testing::Test {
protected:
    void open(const QString& initial = {})
    {
        form = std::make_unique<TSavePrintTableForm>(initial);
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    RecordingMessagePort port;
    ScopedMessagePort scope{port};
    std::unique_ptr<TSavePrintTableForm> form;
};

TEST_F(TemplateTitleWindow, ABlankTitleIsRefusedAndATypedOneTaken)
{
    open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("报表模板标题录入编辑选择窗口"));
    EXPECT_EQ(form->Button_ok->text(), QStringLiteral("确定[F3]"));
    EXPECT_EQ(form->Button_Close->text(), QStringLiteral("关闭[F12]"));
    EXPECT_EQ(QApplication::focusWidget(), form->Edit_Title);

    // Both an empty title and one of spaces only are refused: the dialog stays open, focus goes
    // back to the edit, and each attempt shows one message.
    for (const char* typed : {"", "   "}) {
        typeText(form->Edit_Title, QString::fromUtf8(typed));
        pressKey(form.get(), Qt::Key_F3);
        EXPECT_TRUE(form->isVisible()) << '"' << typed << '"';
        EXPECT_EQ(QApplication::focusWidget(), form->Edit_Title);
    }
    EXPECT_EQ(port.texts(), QStringList(2, QStringLiteral("必须输入报表模板标题")));

    typeText(form->Edit_Title, QStringLiteral("快递日报"));
    pressKey(form.get(), Qt::Key_F3);
    // F3 with a real title accepts the dialog and title() returns the typed text.
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(form->title(), QStringLiteral("快递日报"));
}

TEST_F(TemplateTitleWindow, TheInitialTitleIsOfferedAndCloseGivesUp)
{
    open(QStringLiteral("日报"));
    EXPECT_EQ(form->Edit_Title->text(), QStringLiteral("日报"));
    // The initial title is selected, so the first keystroke replaces it.
    EXPECT_EQ(form->Edit_Title->selectedText(), QStringLiteral("日报")) << "typing replaces it";
    QTest::mouseClick(form->Button_ok, Qt::LeftButton);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(form->title(), QStringLiteral("日报"));

    open(QStringLiteral("日报"));
    // F12 rejects and hides the dialog without showing any message.
    pressKey(form.get(), Qt::Key_F12);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_TRUE(port.messages().isEmpty());
}

} // namespace qz
