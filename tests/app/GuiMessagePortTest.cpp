// The message routines as the person sees them: modal boxes on screen.

#include "support/ModalWindows.h"
#include "support/QtPrinting.h"
#include "app/GuiMessagePort.h"
#include "app/QtTranslations.h"
#include "common/MessageRoutines.h"
#include "forms/WindowActivation.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTranslator>

#include <algorithm>

#include <gtest/gtest.h>

namespace qz {
namespace {

using test::pressOnNextMessageBox;

// m_port is declared before m_installed, so it is built first and destroyed last; the
// ScopedMessagePort given it at construction therefore never holds a reference to a dead port
// while the free message routines run.
class GuiMessages : public testing::Test {
protected:
    GuiMessagePort m_port;
    ScopedMessagePort m_installed{m_port};
};

TEST_F(GuiMessages, QuestionIsAYesNoBoxAndTrueOnlyForYes)
{
    struct Case {
        QMessageBox::StandardButton pressed;
        bool answer;
    };
    // The press is armed inside the loop, before each call, because it applies only to the next
    // box shown; Yes must map to true and No to false.
    for (const Case c : {Case{QMessageBox::Yes, true}, Case{QMessageBox::No, false}}) {
        SCOPED_TRACE(c.answer);
        const auto box = pressOnNextMessageBox(c.pressed);
        EXPECT_EQ(AskQuestion(QStringLiteral("是否备份数据")), c.answer);
        ASSERT_TRUE(box->seen);
        EXPECT_EQ(box->caption, QStringLiteral("提示信息"));
        // AskQuestion adds " ?" to the prompt it is given, while AskYesNoCancel below shows its
        // text unchanged.
        EXPECT_EQ(box->text, QStringLiteral("是否备份数据 ?"));
        EXPECT_EQ(box->icon, QMessageBox::Question);
        EXPECT_EQ(box->buttons, QMessageBox::Yes | QMessageBox::No);
        EXPECT_TRUE(box->staysOnTop);
    }
}

TEST_F(GuiMessages, YesNoCancelIsAThreeButtonBoxAnsweringTheButtonPressed)
{
    const QString text = QStringLiteral("保存报表按“是”，不保存报表按“否”，取消本次操作按“取消”");
    struct Case {
        QMessageBox::StandardButton pressed;
        Answer answer;
    };
    // All three Answer values are traced; SCOPED_TRACE gets the enum as an int so the failing case
    // prints as a number.
    for (const Case c : {Case{QMessageBox::Yes, Answer::Yes}, Case{QMessageBox::No, Answer::No},
                         Case{QMessageBox::Cancel, Answer::Cancel}}) {
        SCOPED_TRACE(int(c.answer));
        const auto box = pressOnNextMessageBox(c.pressed);
        EXPECT_EQ(AskYesNoCancel(text), c.answer);
        ASSERT_TRUE(box->seen);
        EXPECT_EQ(box->caption, QStringLiteral("提示信息"));
        EXPECT_EQ(box->text, text);
        EXPECT_EQ(box->buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    }
}

TEST_F(GuiMessages, WarningAndErrorAreOkBoxesWithTheirCaptionAndIcon)
{
    struct Case {
        void (*show)(const QString&);
        const char16_t* caption;
        QMessageBox::Icon icon;
    };
    // Each row pairs a routine with the caption and icon its box must carry, so one loop body
    // checks both; both offer Ok as their only button.
    const Case cases[] = {
        {&ShowWarningMessage, u"提示信息", QMessageBox::Warning},
        {&ShowErrorMessage, u"错误信息", QMessageBox::Critical},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.caption).toStdString());
        const auto box = pressOnNextMessageBox(QMessageBox::Ok);
        c.show(QStringLiteral("数据库主键重复"));
        ASSERT_TRUE(box->seen);
        EXPECT_EQ(box->caption, QString::fromUtf16(c.caption));
        EXPECT_EQ(box->text, QStringLiteral("数据库主键重复"));
        EXPECT_EQ(box->icon, c.icon);
        // The single Ok value is wrapped in StandardButtons so the comparison is between flag sets
        // of the same type.
        EXPECT_EQ(box->buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        EXPECT_TRUE(box->staysOnTop);
    }
}

// No owner is passed, so the box's parent is expected to be whichever window is active at the
// call; activation is asynchronous, so the wait settles it before the box is shown.
TEST_F(GuiMessages, TheActiveWindowOwnsTheBox)
{
    QMainWindow main;
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));

    const auto box = pressOnNextMessageBox(QMessageBox::Ok);
    ShowErrorMessage(QStringLiteral("打印机没有准备好"));
    ASSERT_TRUE(box->seen);
    EXPECT_EQ(box->parent, &main);
}

TEST_F(GuiMessages, WarningToAWindowBringsItBackAndIsOwnedByIt)
{
    QMainWindow main;
    main.show();
    QMainWindow other;
    auto* edit = new QLineEdit(&other);
    other.setCentralWidget(edit);
    other.showMinimized();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));

    // Starts as true, so the final EXPECT_FALSE also fails if the callback never ran.
    bool minimisedWhileShown = true;
    // The callback runs while the box is up, so it samples other's minimised state at that moment;
    // ShowWarningMessageTo is expected to have restored the window before showing the box.
    const auto box = pressOnNextMessageBox(QMessageBox::Ok,
                                           [&](QMessageBox*) { minimisedWhileShown = other.isMinimized(); });
    // A control of the window stands for the window.
    ShowWarningMessageTo(handleOf(edit), QStringLiteral("用户名称不能为空"));

    ASSERT_TRUE(box->seen);
    EXPECT_EQ(box->caption, QStringLiteral("提示信息"));
    EXPECT_EQ(box->icon, QMessageBox::Warning);
    // The owner is the top-level window holding the edit, not the active window main.
    EXPECT_EQ(box->parent, &other);
    EXPECT_FALSE(minimisedWhileShown);
}

TEST_F(GuiMessages, ALongTechnicalTextScrollsInsideABoxThatFitsTheScreen)
{
    QString text;
    // Each line is 70 ASCII bytes plus its number's digits: 9 lines of 71, 90 of 72 and 21 of 73
    // bytes make 8652 bytes, above the 7 KiB floor the ASSERT keeps.
    for (int line = 1; line <= 120; ++line)
        text += QStringLiteral("ErrorCode: (10029,39,45,0)\tSELECT * FROM QZ_CLIENT_TABLE WHERE ID = %1\r\n").arg(line);
    ASSERT_GE(text.toUtf8().size(), 7 * 1024);

    QRect available, frame, okButton;
    int scrollRange = 0;
    // Measured while the box is shown: the screen's free area, the box frame, the Ok button in
    // global coordinates, and the largest range of any visible vertical scroll bar, where a range
    // above zero means the text really scrolls.
    const auto box = pressOnNextMessageBox(QMessageBox::Ok, [&](QMessageBox* shown) {
        available = shown->screen()->availableGeometry();
        frame = shown->frameGeometry();
        QAbstractButton* ok = shown->button(QMessageBox::Ok);
        okButton = QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size());
        for (const QScrollBar* bar : shown->findChildren<QScrollBar*>())
            if (bar->orientation() == Qt::Vertical && bar->isVisible())
                scrollRange = std::max(scrollRange, bar->maximum());
    });
    ShowErrorMessage(text);
    ASSERT_TRUE(box->seen);
    EXPECT_EQ(box->text, text);
    EXPECT_LE(frame.height(), available.height());
    EXPECT_LE(frame.width(), available.width());
    EXPECT_TRUE(available.contains(okButton)) << okButton.y() << " " << available.height();
    EXPECT_TRUE(frame.contains(okButton));
    EXPECT_GT(scrollRange, 0);
}

TEST_F(GuiMessages, AShortTextNeedsNoScrolling)
{
    bool scrolls = true;
    const auto box = pressOnNextMessageBox(QMessageBox::Ok, [&](QMessageBox* shown) {
        // A short text must get no QScrollArea child at all, so the scrolling wrapper appears only
        // for long text.
        scrolls = shown->findChild<QScrollArea*>() != nullptr;
    });
    ShowErrorMessage(QStringLiteral("打印机没有准备好"));
    ASSERT_TRUE(box->seen);
    EXPECT_FALSE(scrolls);
}

// A button's words as the person reads them, without the keyboard mnemonic.
QString buttonWords(const QAbstractButton* button)
{
    // The first alternative drops a bracketed mnemonic such as "(&Y)" whole, and the second any
    // lone ampersand, so "是(&Y)" becomes "是" and "&Yes" becomes "Yes".
    return button->text().remove(QRegularExpression(QStringLiteral("\\(&.\\)|&")));
}

TEST_F(GuiMessages, StandardButtonsSpeakChineseOnceQtsTranslationsAreInstalled)
{
    // A folder holding no translation files yields false; the default location must succeed.
    EXPECT_FALSE(installQtChineseTranslations(QStringLiteral("/nonexistent")));
    ASSERT_TRUE(installQtChineseTranslations());

    QStringList words;
    const auto warning = pressOnNextMessageBox(QMessageBox::Ok, [&](QMessageBox* shown) {
        words.append(buttonWords(shown->button(QMessageBox::Ok)));
    });
    ShowWarningMessage(QStringLiteral("数据库主键重复"));
    const auto question = pressOnNextMessageBox(QMessageBox::No, [&](QMessageBox* shown) {
        words.append(buttonWords(shown->button(QMessageBox::Yes)));
        words.append(buttonWords(shown->button(QMessageBox::No)));
    });
    EXPECT_FALSE(AskQuestion(QStringLiteral("是否备份数据")));
    // A box built directly and never shown is enough to read the translated Cancel text.
    QMessageBox withCancel(QMessageBox::Question, QString(), QString(), QMessageBox::Ok | QMessageBox::Cancel);
    words.append(buttonWords(withCancel.button(QMessageBox::Cancel)));

    EXPECT_EQ(words, (QStringList{QStringLiteral("确定"), QStringLiteral("是"), QStringLiteral("否"), QStringLiteral("取消")}));
    // The program's own captions stay as they are.
    EXPECT_EQ(warning->caption, QStringLiteral("提示信息"));
    EXPECT_EQ(question->text, QStringLiteral("是否备份数据 ?"));

    // The installed translators are found as children of the application, removed and deleted, so
    // later tests see untranslated buttons again.
    for (QTranslator* translator : QCoreApplication::instance()->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

// Minimising by adding the flag keeps the maximised bit set, so bringing the window forward must
// clear only the minimised bit for it to come back maximised.
TEST(BringWindowForward, RestoresAMinimisedWindowToItsFormerState)
{
    QMainWindow window;
    window.showMaximized();
    window.setWindowState(window.windowState() | Qt::WindowMinimized);
    ASSERT_TRUE(window.isMinimized());

    BringWindowForward(&window);

    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.isMaximized());
    EXPECT_TRUE(window.isVisible());
}

} // namespace
} // namespace qz
