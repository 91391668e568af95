// The custom paper size window as a person works it: the boxes, Enter, the
// refusals with the focus on the box at fault, and the size it answers.

#include "common/RecordingMessagePort.h"
#include "forms/QZEditUnit.h"
#include "reports/SetPrintPaperFormUnit.h"
#include "support/ModalWindows.h"
#include "support/TestDatabase.h"
#include "support/TypeText.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace qz {

using namespace qz::test;

// Each test gets its own database, and the recording port stays installed through scope for the
// fixture's whole life, so the tests read the messages the window reports from port. The members
// are destroyed in reverse order, so scope goes before port and port before the database.
class PaperWindow : public testing::Test {
protected:
    // Runs the window as the designer does and plays the person in it.
    std::optional<QSize> ask(QSize current, std::function<void(TSetPrintPaperForm*)> act)
    {
        // The actor must be armed before ask, because ask blocks inside the window's exec() until
        // the window closes. The polling timer from actInNextModal fires inside that loop, plays
        // the person, and rejects a window the acting left open.
        actInNextModal<TSetPrintPaperForm>(std::move(act));
        return TSetPrintPaperForm::ask(t.db(), current, nullptr);
    }
    // Select-all followed by Delete empties the box through the keyboard, the way a person would,
    // rather than by setting its text. Typing an empty string afterwards leaves the box empty,
    // which the missing-width and missing-height rows below rely on.
    static void fill(TQZEdit* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        typeText(box, text);
    }

    TestDatabase t;
    RecordingMessagePort port;
    ScopedMessagePort scope{port};
};

TEST_F(PaperWindow, ShowsTheCurrentSizeAndEnterMovesOn)
{
    QString caption, unit;
    QStringList shown;
    QStringList focusAfterEnter;
    int maxLength = 0;
    // The window opens with 210 by 297, and the actor records what it sees before changing
    // anything.
    const auto size = ask({210, 297}, [&](TSetPrintPaperForm* form) {
        caption = form->windowTitle();
        unit = form->findChild<QLabel*>(QStringLiteral("Label_Unit"))->text();
        shown = {form->QZEdit1->text(), form->QZEdit2->text()};
        maxLength = form->QZEdit1->maxLength();
        EXPECT_EQ(QApplication::focusWidget(), form->QZEdit1);
        // The focused width box has its whole text selected, so the first digit replaces "210".
        // The limit of 7 then drops the eighth digit, which gives "1234567".
        typeText(form->QZEdit1, QStringLiteral("12345678"));
        shown << form->QZEdit1->text();
        // Two Enters: the first takes the focus from the width box to the height box, the second
        // from the height box to Button_ok. The name of the focused widget is recorded after each
        // press.
        for (int i = 0; i < 2; ++i) {
            pressKey(form, Qt::Key_Return);
            focusAfterEnter << QApplication::focusWidget()->objectName();
        }
        // Closing with the button ends the window without a size, so ask answers an empty
        // optional.
        QTest::mouseClick(form->Button_Close, Qt::LeftButton);
    });
    EXPECT_FALSE(size.has_value()) << "关闭 cancels";
    EXPECT_EQ(caption, QStringLiteral("自定义纸张大小设置窗口"));
    EXPECT_EQ(unit, QStringLiteral("单位:毫米"));
    EXPECT_EQ(maxLength, 7);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("210"), QStringLiteral("297"), QStringLiteral("1234567")}))
        << "the whole width is selected at first, and the box takes 7 digits";
    EXPECT_EQ(focusAfterEnter, (QStringList{QStringLiteral("QZEdit2"), QStringLiteral("Button_ok")}));
    // Neither the typing nor the Enters nor the close reported anything.
    EXPECT_TRUE(port.messages().isEmpty());
}

// Each refusal names the box at fault and leaves the window open with the
// focus there; the last try is taken.
TEST_F(PaperWindow, RefusesMissingOrImpossibleSizesAndAnswersTheEnteredOne)
{
    // Each row fills both boxes and presses OK. For example, width "5" and height "150" must give
    // the width-range message with the focus on QZEdit1, and height "2500" falls outside the range
    // on the other side.
    const struct {
        const char* width;
        const char* height;
        QString message;
        const char* focus;
    } refusals[] = {
        {"", "150", QStringLiteral("必须输入纸张宽度"), "QZEdit1"},
        {"100", "", QStringLiteral("必须输入纸张高度"), "QZEdit2"},
        {"5", "150", QStringLiteral("纸张宽度必须在10到2000毫米之间"), "QZEdit1"},
        {"100", "2500", QStringLiteral("纸张高度必须在10到2000毫米之间"), "QZEdit2"},
    };
    QStringList focused;
    QList<bool> stillOpen;
    const auto size = ask({210, 297}, [&](TSetPrintPaperForm* form) {
        // Both boxes are refilled on every round, so a value from the previous row never carries
        // into the next one.
        for (const auto& r : refusals) {
            fill(form->QZEdit1, QString::fromLatin1(r.width));
            fill(form->QZEdit2, QString::fromLatin1(r.height));
            QTest::mouseClick(form->Button_ok, Qt::LeftButton);
            // The focus and visibility are read right after the click, which shows the refusal has
            // already moved the focus and left the window open.
            focused << QApplication::focusWidget()->objectName();
            stillOpen << form->isVisible();
        }
        // A valid pair comes last; pressing OK closes the window and ask answers it.
        fill(form->QZEdit1, QStringLiteral("100"));
        fill(form->QZEdit2, QStringLiteral("150"));
        QTest::mouseClick(form->Button_ok, Qt::LeftButton);
    });
    QStringList messages, focus;
    for (const auto& r : refusals) {
        messages << r.message;
        focus << QString::fromLatin1(r.focus);
    }
    // The texts must match the four refusals exactly and in order, so the accepted try adds no
    // message.
    EXPECT_EQ(port.texts(), messages);
    EXPECT_EQ(focused, focus);
    // One true per refusal, four in all.
    EXPECT_EQ(stillOpen, QList<bool>(std::size(refusals), true));
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(*size, QSize(100, 150));
}

} // namespace qz
