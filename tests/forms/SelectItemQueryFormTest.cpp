// The choice window: its option area, the first option taken by default,
// Escape as OK, the refusal without an option, and ChooseOne/ChooseOneFrom.

#include "common/MessagePort.h"
#include "common/RecordingMessagePort.h"
#include "forms/SelectItemQueryFormUnit.h"
#include "support/ModalWindows.h"

#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace qz {
namespace {

using namespace qz::test;

// Runs each choice inside a modal loop and records what the window showed before the test's
// actions touch it.
class ChoiceWindow : public testing::Test {
protected:
    // Runs the choice while act plays the person; the window is kept in shown.
    int choose(std::function<int()> run, std::function<void(TSelectItemQueryForm*)> act)
    {
        // The hook runs once the next modal window is shown, inside run's loop, so caption and
        // selected describe the window as it first appears.
        onNextModal([this, act](QWidget* modal) {
            shown = qobject_cast<TSelectItemQueryForm*>(modal);
            if (!shown) {
                // A window of another kind is closed so run() returns instead of waiting for input
                // that never comes.
                ADD_FAILURE() << "the modal window is a " << modal->metaObject()->className();
                modal->close();
                return;
            }
            caption = shown->windowTitle();
            selected = shown->RadioGroup->itemIndex();
            act(shown);
        });
        // shown is a QPointer, so it becomes null once the window is deleted, which the tests
        // check after ChooseOne returns.
        return run();
    }
    // Clicks an option on its round mark, where a person aims.
    static void clickOption(TSelectItemQueryForm* form, int index)
    {
        QRadioButton* option = form->RadioGroup->button(index);
        // The explicit point replaces QTest's default, the widget's center.
        QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(8, option->height() / 2));
    }
    static void press(QWidget* form, Qt::Key key)
    {
        // Keys go to the focused widget as typed keys would, so Escape and the arrows pass through
        // the focused option; the form gets them only when nothing has focus.
        QWidget* focused = form->focusWidget();
        QTest::keyClick(focused ? focused : form, key);
    }

    // Declared before scope: members are built in order, so the port exists when scope takes it
    // and is destroyed after scope lets go.
    RecordingMessagePort port;
    ScopedMessagePort scope{port};
    QPointer<TSelectItemQueryForm> shown;
    QString caption;
    // Stays -2 when no window appeared, which tells a missing window apart from any real index.
    int selected = -2;
};

TEST_F(ChoiceWindow, OptionAreaFollowsTheNumberOfOptionsAndEscapeIsOk)
{
    const struct {
        int options;
        int height;
    } cases[] = {{2, 89}, {3, 113}, {4, 129}, {5, 129}};
    for (const auto& c : cases) {
        TSelectItemQueryForm form;
        for (int i = 1; i <= c.options; ++i)
            form.RadioGroup->addItem(QStringLiteral("选项%1").arg(i));
        int height = 0;
        bool focusOnFirst = false;
        bool lastVisible = false;
        // Measured while the window is shown, when layout and focus are settled; Escape then
        // closes it.
        onNextModal([&](QWidget* modal) {
            height = form.RadioGroup->height();
            focusOnFirst = form.focusWidget() == form.RadioGroup->button(0);
            QRadioButton* last = form.RadioGroup->button(c.options - 1);
            lastVisible = last->isVisible() && form.RadioGroup->rect().contains(last->geometry());
            press(modal, Qt::Key_Escape);
        });
        EXPECT_EQ(form.exec(), QDialog::Accepted) << c.options << " options";
        EXPECT_EQ(height, c.height) << c.options << " options";
        EXPECT_TRUE(focusOnFirst) << c.options << " options";
        EXPECT_TRUE(lastVisible) << c.options << " options";
        // With the first option preselected and Escape accepting, ItemNumber is 1, the option's
        // position counted from one.
        EXPECT_EQ(form.ItemNumber, 1) << c.options << " options";
    }
}

TEST_F(ChoiceWindow, ChooseOneAnswersTheOptionChosen)
{
    const QString first = QStringLiteral("打印当前记录");
    const QString second = QStringLiteral("打印全部记录");
    const auto chooseOne = [&] { return ChooseOne(first, second, QStringLiteral("快递单打印")); };

    // Escape without touching anything answers 1, the preselected first option.
    EXPECT_EQ(choose(chooseOne, [](TSelectItemQueryForm* form) { press(form, Qt::Key_Escape); }), 1);
    EXPECT_EQ(caption, QStringLiteral("快递单打印"));
    EXPECT_EQ(selected, 0);
    EXPECT_TRUE(shown.isNull()) << "the window outlived its use";

    // The second option followed by OK answers 2, and Down then Escape reaches the same answer.
    EXPECT_EQ(choose(chooseOne,
                     [](TSelectItemQueryForm* form) {
                         clickOption(form, 1);
                         QTest::mouseClick(form->Button_ok, Qt::LeftButton);
                     }),
              2);
    EXPECT_EQ(choose(chooseOne,
                     [](TSelectItemQueryForm* form) {
                         press(form, Qt::Key_Down);
                         press(form, Qt::Key_Escape);
                     }),
              2);
    // Close answers 0 whatever option is selected.
    EXPECT_EQ(choose(chooseOne,
                     [](TSelectItemQueryForm* form) {
                         clickOption(form, 1);
                         QTest::mouseClick(form->Button_Close, Qt::LeftButton);
                     }),
              0);
    // None of these paths raises a message, since an option is always selected.
    EXPECT_TRUE(port.messages().isEmpty());
}

TEST_F(ChoiceWindow, ChooseOneFromSelectsFirstAndIgnoresAnIndexItCannotSelect)
{
    const struct {
        int index;
        int selectedFirst;
    } cases[] = {{0, 0}, {1, 1}, {5, 0}, {2, 0}, {-1, 0}};
    for (const auto& c : cases) {
        const int answer = choose([&] { return ChooseOneFrom(c.index, QStringLiteral("是"), QStringLiteral("否"), {}); },
                                  [](TSelectItemQueryForm* form) { press(form, Qt::Key_Escape); });
        EXPECT_EQ(selected, c.selectedFirst) << "index " << c.index;
        EXPECT_EQ(answer, c.selectedFirst + 1) << "index " << c.index;
        // No caption of the caller's: the window's own.
        EXPECT_EQ(caption, QStringLiteral("打印选择窗口"));
    }
}

TEST_F(ChoiceWindow, OkWithoutAnOptionIsRefusedAndTheWindowStays)
{
    // Has no options, so nothing is selected and OK has nothing to answer.
    TSelectItemQueryForm form;
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(form.Button_ok->text(), QStringLiteral("确定"));
    EXPECT_EQ(form.Button_Close->text(), QStringLiteral("关闭"));
    bool stayed = false;
    onNextModal([&](QWidget*) {
        // OK and Escape are each refused with a warning, the window stays visible after both, and
        // Close then ends the loop as Rejected.
        QTest::mouseClick(form.Button_ok, Qt::LeftButton);
        press(&form, Qt::Key_Escape);
        stayed = form.isVisible();
        QTest::mouseClick(form.Button_Close, Qt::LeftButton);
    });
    EXPECT_EQ(form.exec(), QDialog::Rejected);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(form.ItemNumber, 0);
    // Two warnings: one for the OK click and one for Escape.
    ASSERT_EQ(port.messages().size(), 2);
    for (const RecordedMessage& message : port.messages()) {
        EXPECT_EQ(message.kind, MessageKind::Warning);
        EXPECT_EQ(message.caption, QStringLiteral("提示信息"));
        EXPECT_EQ(message.text, QStringLiteral("必须选择一个选项"));
    }
}

} // namespace
} // namespace qz
