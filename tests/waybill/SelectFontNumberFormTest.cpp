// The characters-per-line dialog typed into like a person: refusals keep
// the dialog and the focus, 3 or more is accepted by F3, F12 closes.

#include "common/MessagePort.h"
#include "common/RecordingMessagePort.h"
#include "forms/QZEditUnit.h"
#include "waybill/SelectFontNumberFormUnit.h"
#include "support/TypeText.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace qz {

namespace {

// Each test opens the dialog with the text it shows at the start; messages are recorded instead of
// shown.
class FontNumberDialog : public testing::Test {
protected:
    void open(const QString& shown)
    {
        form = std::make_unique<TSelectFontNumberForm>(shown);
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    // Clears the box with select-all and Backspace, then types text key by key, so the box's input
    // rules apply as they do for a person.
    void retype(const QString& text)
    {
        form->YearEdit->selectAll();
        QTest::keyClick(form->YearEdit, Qt::Key_Backspace);
        test::typeText(form->YearEdit, text);
    }

    RecordingMessagePort port;
    ScopedMessagePort scope{port};
    std::unique_ptr<TSelectFontNumberForm> form;
};

TEST_F(FontNumberDialog, RefusesBlankAndTooFewWithTheFocusKeptThenStoresWhatWasTyped)
{
    open(QStringLiteral("30"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("没行打印汉字数量"));
    EXPECT_EQ(form->YearEdit->text(), QStringLiteral("30"));
    EXPECT_EQ(QApplication::focusWidget(), form->YearEdit);

    struct Case {
        const char* typed;
        const char* message;
    };
    // Each refused case retypes, presses F3 and must get exactly its one message, with the dialog
    // still open and the focus back in the box.
    for (const Case c : {Case{"", "必须输入每行打印汉字数量"}, Case{"2", "每行打印汉字数量不能小于3"}}) {
        port.clear();
        retype(QString::fromLatin1(c.typed));
        test::pressKey(form.get(), Qt::Key_F3);
        EXPECT_EQ(port.texts(), QStringList{QString::fromUtf8(c.message)}) << c.typed;
        EXPECT_TRUE(form->isVisible()) << c.typed;
        EXPECT_EQ(QApplication::focusWidget(), form->YearEdit) << c.typed;
    }
    retype(QStringLiteral("12a"));
    // The letter is refused as it is typed, leaving 12, which is then accepted.
    EXPECT_EQ(form->YearEdit->text(), QStringLiteral("12")) << "the box takes whole numbers only";
    test::pressKey(form.get(), Qt::Key_F3);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    // The typed text is kept as it is, not the 30 shown at the start.
    EXPECT_EQ(form->typed(), QStringLiteral("12"));
}

TEST_F(FontNumberDialog, FTwelveClosesWithoutAnAnswer)
{
    open(QStringLiteral("3"));
    retype(QStringLiteral("15"));
    // F12 rejects even after a change, with no message.
    test::pressKey(form.get(), Qt::Key_F12);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_TRUE(port.messages().isEmpty());
}

} // namespace

} // namespace qz
