// The input method window: the engines offered, the choice it opens with,
// its keys and buttons, and the colours of its box.

#include "common/ColorValue.h"
#include "common/RunWideValues.h"
#include "forms/ImesFormUnit.h"
#include "forms/QZComboUnit.h"

#include "support/ModalWindows.h"
#include "FakeInputMethodLayer.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace qz {
namespace {

using namespace qz::test;

// Each test gets a fake input method layer with three engines. The run-wide values are reset
// before and after each test, because tests write the current input method and colours into that
// shared object.
class ImesForm : public testing::Test {
protected:
    void SetUp() override { resetRunWideValues(); }
    void TearDown() override { resetRunWideValues(); }

    // Reads every item text of the box, in order.
    static QStringList entries(const TQZComboBox* box)
    {
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items.append(box->itemText(i));
        return items;
    }

    // The window comes up before the desktop hands it the keyboard.
    static bool focusArrives(const TSelectImesForm& form)
    {
        // Waits up to 2000 ms for the combo box to get the focus and returns false if it never
        // does.
        return QTest::qWaitFor([&] { return QApplication::focusWidget() == form.QZComboBox1; }, 2000);
    }

    FakeInputMethodLayer layer{{QStringLiteral("拼音"), QStringLiteral("五笔"), QStringLiteral("rime")}};
};

TEST_F(ImesForm, OffersTheEnginesThenThreeEmptyEntries)
{
    TSelectImesForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("输入法选择窗口"));
    EXPECT_EQ(form.Label10->text(), QStringLiteral("输入法"));
    // The engines come first, in the layer's order, followed by three empty entries.
    EXPECT_EQ(entries(form.QZComboBox1),
              (QStringList{QStringLiteral("拼音"), QStringLiteral("五笔"), QStringLiteral("rime"), QString(), QString(),
                           QString()}));
    EXPECT_FALSE(form.QZComboBox1->isEditable());

    // A second fake layer with no engines is made just before the new form. The test expects that
    // form to list only the three empty entries.
    FakeInputMethodLayer none{{}};
    TSelectImesForm bare;
    EXPECT_EQ(entries(bare.QZComboBox1), (QStringList{QString(), QString(), QString()}));
}

TEST_F(ImesForm, OpensOnTheInputMethodInUse)
{
    struct Case {
        const char* inUse;
        const char* shown;
    };
    // An installed engine is selected. An empty name, or a name the layer does not offer, leaves
    // the box showing empty text.
    const Case cases[] = {{"五笔", "五笔"}, {"", ""}, {"已卸载的输入法", ""}};
    for (const Case& c : cases) {
        runWide().CurrentImeName = QString::fromUtf8(c.inUse);
        TSelectImesForm form;
        EXPECT_EQ(form.QZComboBox1->currentText(), QString::fromUtf8(c.shown)) << c.inUse;
    }
}

TEST_F(ImesForm, EscapeIsOkAndCloseIsCancel)
{
    runWide().CurrentImeName = QStringLiteral("五笔");
    struct Case {
        const char* name;
        std::function<void(TSelectImesForm*)> act;
        int result;
        const char* chosen;
    };
    // Starting from 五笔 at index 1: Up moves to 拼音, and two Downs pass rime and land on the first
    // empty entry at index 3. Escape and 确定 accept; 关闭 rejects and keeps 五笔.
    const Case cases[] = {
        {"Escape",
         [](TSelectImesForm* w) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); },
         QDialog::Accepted, "五笔"},
        {"Up then Escape",
         [](TSelectImesForm* w) {
             QTest::keyClick(w->QZComboBox1, Qt::Key_Up);
             QTest::keyClick(w->QZComboBox1, Qt::Key_Escape);
         },
         QDialog::Accepted, "拼音"},
        {"Down to an empty entry then 确定",
         [](TSelectImesForm* w) {
             for (int i = 0; i < 2; ++i)
                 QTest::keyClick(w->QZComboBox1, Qt::Key_Down);
             QTest::mouseClick(w->Button_ok, Qt::LeftButton);
         },
         QDialog::Accepted, ""},
        {"关闭",
         [](TSelectImesForm* w) { QTest::mouseClick(w->Button_Close, Qt::LeftButton); },
         QDialog::Rejected, "五笔"},
    };
    for (const Case& c : cases) {
        TSelectImesForm form;
        bool focusedOnBox = false;
        // The callback runs once the window is modal inside exec. It checks the focus first, then
        // performs the case's action.
        onNextModal([&](QWidget* modal) {
            ASSERT_EQ(modal, &form);
            focusedOnBox = focusArrives(form);
            c.act(&form);
            if (form.isVisible()) {
                ADD_FAILURE() << c.name << ": the window stayed open";
                // If the action leaves the window open, done(-1) still ends exec, so the loop goes
                // on and the result check fails instead of hanging.
                form.done(-1);
            }
        });
        EXPECT_EQ(form.exec(), c.result) << c.name;
        EXPECT_TRUE(focusedOnBox) << c.name;
        // The chosen text is checked only for accepted cases.
        if (c.result == QDialog::Accepted)
            EXPECT_EQ(form.QZComboBox1->currentText(), QString::fromUtf8(c.chosen)) << c.name;
    }
}

TEST_F(ImesForm, BoxTakesTheFocusColourAndGivesItBack)
{
    RunWideValues& v = runWide();
    // The colours are numbers in blue-green-red order. The box's Base colour is converted back the
    // same way before being compared.
    v.DefaultFocusColor = 0x00112233;
    v.DefaultEditColor = 0x00445566;
    TSelectImesForm form;
    const auto base = [&] { return bgrFromColor(form.QZComboBox1->palette().color(QPalette::Base)); };
    quint32 entered = 0;
    quint32 left = 0;
    QWidget* focusAfterTab = nullptr;
    onNextModal([&](QWidget*) {
        ASSERT_TRUE(focusArrives(form));
        entered = base();
        // Tab moves the focus from the box to Button_ok, and the box must then show the plain edit
        // colour.
        QTest::keyClick(form.QZComboBox1, Qt::Key_Tab);
        focusAfterTab = QApplication::focusWidget();
        left = base();
        QTest::mouseClick(form.Button_Close, Qt::LeftButton);
    });
    form.exec();
    EXPECT_EQ(entered, v.DefaultFocusColor);
    EXPECT_EQ(focusAfterTab, form.Button_ok);
    EXPECT_EQ(left, v.DefaultEditColor);
}

} // namespace
} // namespace qz
