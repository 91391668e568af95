// The two search windows driven as a person: choosing a column and a
// relation, typing the value, adding conditions, OK, all data and the keys.

#include "common/RecordingMessagePort.h"
#include "common/RunWideValues.h"
#include "records/FindFormDialogUnit.h"
#include "records/FindSimpleDialogUnit.h"
#include "records/QZFindFormUnit.h"
#include "records/QZFindSimpleFormUnit.h"
#include "forms/QZThreadUnit.h"
#include "forms/SelectDateUnit.h"
#include "forms/TQZThreadFormUnit.h"
#include "forms/WindowActivation.h"
#include "data/QZQueryUnit.h"
#include "support/ModalWindows.h"
#include "support/TypeText.h"
#include "support/TestDatabase.h"
#include "SearchColumns.h"

#include <QApplication>
#include <QPushButton>
#include <QToolButton>
#include <QClipboard>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

// Lets gtest print a QString in a failed expectation as quoted UTF-8 text; it sits in Qt's
// namespace so that gtest finds it by argument-dependent lookup on QString.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace qz {

using namespace qz::test;

namespace {

// The record list's columns as the main window offers them; the record
// number has no find type and is not offered.
TFieldsDataArray recordColumns()
{
    // The last column's choice list has an empty piece between its separators, yet the
    // choice-column test expects exactly two entries, 未打单 and 已打单, in ComboBox3.
    return {column("CLIENT_RECORD_ID", "记录编号", "C", ""),
            column("CLIENT_NAME", "收货人", "C", "T"),
            column("FAST_MONEY", "快递费", "N", "T"),
            column("CLIENT_ORDER_DATE", "订单日期", "D", "D"),
            column("FAST_NAME", "快递公司", "C", "DT"),
            column("STATUS", "打单状态", "C", "B", "未打单;;已打单")};
}

// Sends the text to the box through test::typeText; callers that need the box focused give it
// focus first, as enter does.
void type(QWidget* box, const QString& text)
{
    test::typeText(box, text);
}

// Walks a drop-down list with the arrow keys until it shows the text.
void choose(QComboBox* box, const QString& text)
{
    // The box gets focus first so the arrow keys below reach it as a person's keys would.
    box->setFocus();
    // A text the box does not offer ends the helper with a failure instead of pressing Down
    // through every entry in vain.
    if (box->findText(text) < 0) {
        ADD_FAILURE() << "the box offers no " << text.toStdString();
        return;
    }
    // Down only moves forward, so for a target above the current entry the box is emptied first;
    // e.g. entries A, B, C with C current and A wanted: index -1, then one Down reaches A.
    if (box->findText(text) < box->currentIndex())
        box->setCurrentIndex(-1);
    // Bounded by the entry count, so a key that moves nothing cannot loop forever; the EXPECT
    // below then reports the miss.
    for (int step = 0; step < box->count() && box->currentText() != text; ++step)
        QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(box->currentText(), text);
}

// Collects every entry's text in list order, for whole-list comparisons.
QStringList itemsOf(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items.append(box->itemText(i));
    return items;
}

// Collects every line of the condition list in order.
QStringList linesOf(const QListWidget* list)
{
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines.append(list->item(i)->text());
    return lines;
}

// The widget holding keyboard focus anywhere in the application, which is where the window sends
// the keys below.
QWidget* focused()
{
    return QApplication::focusWidget();
}

// A key goes where the person's focus is.
void press(Qt::Key key)
{
    QTest::keyClick(focused(), key);
}

// The warning expected when a date is not written in full, e.g. "2000-8-8" instead of
// "2000-08-08".
const QString kDateFormat = QStringLiteral("错误的日期格式,正确的日期格式如2000年8月8日是:“2000-08-08”");

} // namespace

// Each test gets a fresh find dialog with the record columns and a message port that records every
// message for the duration of the test.
class SearchWindow : public testing::Test {
protected:
    void SetUp() override
    {
        // Run-wide values such as WorkDate, which one test sets, are reset so they do not leak
        // into the next test.
        resetRunWideValues();
        // The window title is this caption followed by 查找窗口, as the first test checks.
        dialog.Caption = QStringLiteral("快递记录");
        dialog.SetFindFields(recordColumns());
    }

    // Shows the window and lets `act` play the person; a window the acting
    // left open is closed, so a failed step cannot hang the test.
    bool execute(const std::function<void(TQZFindForm*)>& act)
    {
        // The act is queued for the next TQZFindForm shown modally; Execute then runs that modal
        // loop and answers true for OK or all data and false for a close.
        actInNextModal<TQZFindForm>(act);
        return dialog.Execute();
    }

    // Chooses a column and a relation and types a value, as a person does.
    static void enter(TQZFindForm* form, const char* label, const char* relation, const char* value)
    {
        // The relation is chosen after the column because changing the column rebuilds the
        // relation list and can clear the relation already chosen.
        choose(form->ComboBox1, QString::fromUtf8(label));
        choose(form->ComboBox2, QString::fromUtf8(relation));
        // The value box depends on the column: a text box, a date box or a choice list; valueBox
        // returns whichever one the column uses.
        QWidget* box = form->boxes()->valueBox();
        if (auto* list = qobject_cast<QComboBox*>(box)) {
            choose(list, QString::fromUtf8(value));
        } else {
            box->setFocus();
            type(box, QString::fromUtf8(value));
        }
    }

    // The port is declared before the scope so it exists when the scope is constructed from it;
    // the dialog is destroyed first, while the port is still installed.
    RecordingMessagePort port;
    ScopedMessagePort scope{port};
    TFindFormDialog dialog;
};

TEST_F(SearchWindow, ShowsItsControlsAndOffersOnlySearchableColumns)
{
    execute([](TQZFindForm* form) {
        EXPECT_EQ(form->windowTitle(), QStringLiteral("快递记录查找窗口"));
        EXPECT_EQ(itemsOf(form->ComboBox1), (QStringList{QStringLiteral("收货人"), QStringLiteral("快递费"),
                                                         QStringLiteral("订单日期"), QStringLiteral("快递公司"),
                                                         QStringLiteral("打单状态")}));
        // With no FieldIndex given, the window opens with no column chosen.
        EXPECT_EQ(form->ComboBox1->currentIndex(), -1);
        // The relations a text column offers, in order; number and date columns lack 相似.
        EXPECT_EQ(itemsOf(form->ComboBox2),
                  (QStringList{QStringLiteral("相似"), QStringLiteral("等于"), QStringLiteral("不等于"),
                               QStringLiteral("小于等于"), QStringLiteral("大于等于")}));
        EXPECT_EQ(focused(), form->ComboBox1);
        EXPECT_EQ(form->DownButton->text(), QStringLiteral("增加"));
        EXPECT_EQ(form->AndButton->text(), QStringLiteral("并且"));
        EXPECT_EQ(form->OrButton->text(), QStringLiteral("或者"));
        EXPECT_EQ(form->ClearButton->text(), QStringLiteral("清除"));
        EXPECT_EQ(form->SureButton->text(), QStringLiteral("确认[F3]"));
        EXPECT_EQ(form->CloseButton->text(), QStringLiteral("关闭[F12]"));
        EXPECT_FALSE(form->SureButton->isEnabled());
        EXPECT_FALSE(form->ClearButton->isEnabled());
        EXPECT_FALSE(form->AllDataButton->isVisible()); // no all-data statement given
        // Other tests find controls by object name, e.g. along the Tab path, so every one of these
        // names must exist.
        for (const char* name : {"ComboBox1", "ComboBox2", "TextEdit", "DateEdit", "ComboBox3", "DownButton",
                                 "AndButton", "OrButton", "ListBox1", "ClearButton", "SureButton", "AllDataButton"})
            EXPECT_NE(form->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    });
}

// Field box, Enter, relation box, Enter, value, Enter, Space on "增加", F3.
TEST_F(SearchWindow, AConditionIsAddedFromTheKeyboardAlone)
{
    const bool ok = execute([](TQZFindForm* form) {
        QTest::keyClick(form->ComboBox1, Qt::Key_Down);
        EXPECT_EQ(form->ComboBox1->currentText(), QStringLiteral("收货人"));
        // Enter in the column box moves focus on to the relation box rather than pressing OK.
        QTest::keyClick(form->ComboBox1, Qt::Key_Return);
        ASSERT_EQ(focused(), form->ComboBox2);
        QTest::keyClick(form->ComboBox2, Qt::Key_Down);
        EXPECT_EQ(form->ComboBox2->currentText(), QStringLiteral("相似"));
        QTest::keyClick(form->ComboBox2, Qt::Key_Return);
        // For a text column the relation's Enter lands in the text box, not in the date box or the
        // choice list.
        ASSERT_EQ(focused(), form->TextEdit);
        type(form->TextEdit, QStringLiteral("张"));
        QTest::keyClick(form->TextEdit, Qt::Key_Return);
        ASSERT_EQ(focused(), form->DownButton);
        EXPECT_TRUE(form->isVisible()); // Enter pressed no button
        QTest::keyClick(form->DownButton, Qt::Key_Space);
        // A list line is a leading space, the column label, the relation and the value, separated
        // by single spaces.
        EXPECT_EQ(linesOf(form->ListBox1), QStringList{QStringLiteral(" 收货人 相似 张")});
        EXPECT_TRUE(form->SureButton->isEnabled());
        // Tab goes on through the logic buttons and the list to the buttons.
        QStringList path;
        // Six Tabs from 增加 pass through both logic buttons, the list, OK and close, and wrap back
        // to the column box.
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(focused(), Qt::Key_Tab);
            path.append(focused()->objectName());
        }
        EXPECT_EQ(path, (QStringList{QStringLiteral("AndButton"), QStringLiteral("OrButton"),
                                     QStringLiteral("ListBox1"), QStringLiteral("SureButton"),
                                     QStringLiteral("CloseButton"), QStringLiteral("ComboBox1")}));
        // A second condition, joined by "或者" chosen with Space.
        press(Qt::Key_Down);
        EXPECT_EQ(form->ComboBox1->currentText(), QStringLiteral("快递费"));
        press(Qt::Key_Return);
        EXPECT_EQ(form->ComboBox2->currentIndex(), -1); // "相似" went away with the number column
        // From no choice, one Down selects the first relation a number column offers, 等于.
        press(Qt::Key_Down);
        press(Qt::Key_Return);
        type(focused(), QStringLiteral("10"));
        press(Qt::Key_Return);
        // Enter in the value box left focus on 增加, so two Tabs reach 或者.
        press(Qt::Key_Tab);
        press(Qt::Key_Tab);
        ASSERT_EQ(focused(), form->OrButton);
        press(Qt::Key_Space);
        EXPECT_TRUE(form->OrButton->isChecked());
        EXPECT_FALSE(form->AndButton->isChecked());
        QTest::keyClick(focused(), Qt::Key_Backtab, Qt::ShiftModifier);
        QTest::keyClick(focused(), Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_EQ(focused(), form->DownButton);
        // Focus is back on 增加; Space adds the second condition joined by the chosen 或者.
        press(Qt::Key_Space);
        press(Qt::Key_F3);
    });
    EXPECT_TRUE(ok);
    EXPECT_FALSE(dialog.IsAllData());
    // Every expression after the first carries its join in front, so the expressions can be
    // concatenated as they stand.
    EXPECT_EQ(dialog.GetExpressions(),
              (QStringList{QStringLiteral("CLIENT_NAME Like '%张%'"), QStringLiteral(" or FAST_MONEY = 10")}));
    // The condition text is the list lines concatenated in order: " 收货人 相似 张" followed by " 或着 快递费
    // 等于 10".
    EXPECT_EQ(dialog.GetConditionText(), QStringLiteral(" 收货人 相似 张 或着 快递费 等于 10"));
    EXPECT_TRUE(port.messages().isEmpty());
}

// A number column offers no "相似", takes numbers only and refuses a pasted quote.
TEST_F(SearchWindow, NumberColumnsTakeOnlyNumbers)
{
    const bool ok = execute([this](TQZFindForm* form) {
        choose(form->ComboBox1, QStringLiteral("快递费"));
        EXPECT_EQ(itemsOf(form->ComboBox2).value(0), QStringLiteral("等于"));
        EXPECT_FALSE(itemsOf(form->ComboBox2).contains(QStringLiteral("相似")));
        EXPECT_TRUE(form->TextEdit->isVisible());
        choose(form->ComboBox2, QStringLiteral("大于等于"));
        form->TextEdit->setFocus();
        // The letter is refused as it is typed, so "1a0" ends up as "10".
        type(form->TextEdit, QStringLiteral("1a0"));
        EXPECT_EQ(form->TextEdit->text(), QStringLiteral("10"));
        QGuiApplication::clipboard()->setText(QStringLiteral("'"));
        QTest::keyClick(form->TextEdit, Qt::Key_V, Qt::ControlModifier);
        // The box's filter may keep the quote out; if it came in, adding refuses it.
        const bool quoted = form->TextEdit->text() == QStringLiteral("10'");
        EXPECT_TRUE(quoted || form->TextEdit->text() == QStringLiteral("10"));
        QTest::mouseClick(form->DownButton, Qt::LeftButton);
        if (quoted) {
            // The refusal warns, puts focus back in the value box and adds nothing.
            EXPECT_EQ(port.texts(), QStringList{QStringLiteral("查找值必须是数字")});
            EXPECT_EQ(focused(), form->TextEdit);
            EXPECT_EQ(form->ListBox1->count(), 0);
            // Taking the quote back out leaves "10", which the next click adds.
            form->TextEdit->backspace();
            port.clear();
        }
        QTest::mouseClick(form->DownButton, Qt::LeftButton);
        EXPECT_EQ(linesOf(form->ListBox1), QStringList{QStringLiteral(" 快递费 大于等于 10")});
        QTest::mouseClick(form->SureButton, Qt::LeftButton);
    });
    EXPECT_TRUE(ok);
    // 大于等于 becomes >= and a number value goes into the expression unquoted.
    EXPECT_EQ(dialog.GetExpressions(), QStringList{QStringLiteral("FAST_MONEY >= 10")});
    EXPECT_TRUE(port.messages().isEmpty()) << port.texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(SearchWindow, APastedQuoteInANumberIsRefused)
{
    execute([this](TQZFindForm* form) {
        enter(form, "快递费", "等于", "10");
        // What a paste from elsewhere brings, whatever the box's filter lets through.
        form->TextEdit->insert(QStringLiteral("'"));
        QTest::mouseClick(form->DownButton, Qt::LeftButton);
        EXPECT_EQ(port.texts(), QStringList{QStringLiteral("查找值必须是数字")});
        EXPECT_EQ(focused(), form->TextEdit);
        EXPECT_EQ(form->ListBox1->count(), 0);
    });
}

TEST_F(SearchWindow, DatesMustBeWrittenInFull)
{
    const bool ok = execute([this](TQZFindForm* form) {
        choose(form->ComboBox1, QStringLiteral("订单日期"));
        EXPECT_TRUE(form->DateEdit->isVisible());
        EXPECT_FALSE(form->TextEdit->isVisible());
        EXPECT_FALSE(itemsOf(form->ComboBox2).contains(QStringLiteral("相似")));
        choose(form->ComboBox2, QStringLiteral("等于"));
        // Adding with an empty date box is refused with its own warning before any format check.
        QTest::mouseClick(form->DownButton, Qt::LeftButton);
        EXPECT_EQ(port.texts(), QStringList{QStringLiteral("必须有一个查找的日期")});
        form->DateEdit->setFocus();
        type(form->DateEdit, QStringLiteral("2000-8-8"));
        QTest::mouseClick(form->DownButton, Qt::LeftButton);
        // The second recorded message, since the port keeps the first warning too.
        EXPECT_EQ(port.texts().value(1), kDateFormat);
        EXPECT_EQ(focused(), form->DateEdit);
        form->DateEdit->clear();
        type(form->DateEdit, QStringLiteral("2026-08-08"));
        QTest::mouseClick(form->DownButton, Qt::LeftButton);
        press(Qt::Key_F3);
    });
    EXPECT_TRUE(ok);
    // The date expression compares year*10000 + month*100 + day with the typed date as a number:
    // 2026-08-08 gives 20260808.
    EXPECT_EQ(dialog.GetExpressions(),
              QStringList{QStringLiteral("(10000 * EXTRACT(YEAR FROM CLIENT_ORDER_DATE) +100 * EXTRACT(Month FROM "
                                         "CLIENT_ORDER_DATE)) + EXTRACT(DAY FROM CLIENT_ORDER_DATE) = 20260808")});
}

TEST_F(SearchWindow, ChoiceColumnsOfferTheirListAndChangingTheColumnStartsAfresh)
{
    execute([](TQZFindForm* form) {
        enter(form, "收货人", "相似", "张");
        // Changing the column empties the value and rebuilds the relation list for the new column.
        choose(form->ComboBox1, QStringLiteral("打单状态"));
        EXPECT_TRUE(form->ComboBox3->isVisible());
        EXPECT_EQ(itemsOf(form->ComboBox3), (QStringList{QStringLiteral("未打单"), QStringLiteral("已打单")}));
        EXPECT_EQ(form->ComboBox3->currentIndex(), -1);
        EXPECT_EQ(itemsOf(form->ComboBox2).value(0), QStringLiteral("等于"));
        EXPECT_EQ(form->ComboBox2->currentIndex(), -1); // "相似" was chosen and is gone
        choose(form->ComboBox2, QStringLiteral("不等于"));
        choose(form->ComboBox1, QStringLiteral("收货人"));
        EXPECT_EQ(form->TextEdit->text(), QString()); // the value typed before is gone
        EXPECT_EQ(itemsOf(form->ComboBox2).value(0), QStringLiteral("相似"));
        // A relation the new column also offers stays chosen: 不等于 survives the move back to a text
        // column.
        EXPECT_EQ(form->ComboBox2->currentText(), QStringLiteral("不等于"));
        choose(form->ComboBox1, QStringLiteral("打单状态"));
        choose(form->ComboBox3, QStringLiteral("已打单"));
        QTest::mouseClick(form->DownButton, Qt::LeftButton);
        EXPECT_EQ(linesOf(form->ListBox1), QStringList{QStringLiteral(" 打单状态 不等于 已打单")});
    });
    // 不等于 becomes <>, and a choice column's value is quoted as text.
    EXPECT_EQ(dialog.GetExpressions(), QStringList{QStringLiteral("STATUS <> '已打单'")});
}

// Two conditions joined by "或者"; the first removed, OK cuts the " or " left in front.
TEST_F(SearchWindow, RemovingTheFirstConditionLeavesAValidCondition)
{
    const bool ok = execute([this](TQZFindForm* form) {
        enter(form, "收货人", "相似", "张");
        QTest::mouseClick(form->DownButton, Qt::LeftButton);
        enter(form, "快递公司", "等于", "O'Brien");
        QTest::mouseClick(form->DownButton, Qt::LeftButton);
        // A second condition with neither logic button chosen is refused and focus goes to 并且.
        EXPECT_EQ(port.texts(), QStringList{QStringLiteral("必须有一个查找逻辑")});
        EXPECT_EQ(focused(), form->AndButton);
        QTest::mouseClick(form->OrButton, Qt::LeftButton);
        QTest::mouseClick(form->DownButton, Qt::LeftButton);
        EXPECT_EQ(linesOf(form->ListBox1), (QStringList{QStringLiteral(" 收货人 相似 张"),
                                                       QStringLiteral(" 或着 快递公司 等于 O'Brien")}));
        // Clear stays disabled until a line of the list is selected.
        EXPECT_FALSE(form->ClearButton->isEnabled());
        const QRect first = form->ListBox1->visualItemRect(form->ListBox1->item(0));
        QTest::mouseClick(form->ListBox1->viewport(), Qt::LeftButton, {}, first.center());
        ASSERT_TRUE(form->ClearButton->isEnabled());
        QTest::mouseClick(form->ClearButton, Qt::LeftButton);
        EXPECT_FALSE(form->ClearButton->isEnabled());
        EXPECT_TRUE(form->SureButton->isEnabled());
        // The remaining line keeps its " 或着" join in the list and in the condition text; only the
        // expression loses its " or ".
        EXPECT_EQ(linesOf(form->ListBox1), QStringList{QStringLiteral(" 或着 快递公司 等于 O'Brien")});
        QTest::mouseClick(form->SureButton, Qt::LeftButton);
    });
    EXPECT_TRUE(ok);
    // The quote in the typed value is doubled in the SQL literal: O'Brien becomes 'O''Brien'.
    EXPECT_EQ(dialog.GetExpressions(), QStringList{QStringLiteral("FAST_NAME = 'O''Brien'")});
    EXPECT_EQ(dialog.GetConditionText(), QStringLiteral(" 或着 快递公司 等于 O'Brien"));
}

TEST_F(SearchWindow, OkNeedsACondition)
{
    const bool ok = execute([](TQZFindForm* form) {
        enter(form, "收货人", "等于", "张三");
        QTest::mouseClick(form->DownButton, Qt::LeftButton);
        form->ListBox1->setCurrentRow(0);
        QTest::mouseClick(form->ClearButton, Qt::LeftButton);
        // With the last condition removed, OK is disabled again.
        EXPECT_FALSE(form->SureButton->isEnabled());
        press(Qt::Key_F3); // a disabled OK is not pressed by its key either
        EXPECT_TRUE(form->isVisible());
        // F12 closes the window, so Execute answers false and no message is recorded.
        press(Qt::Key_F12);
        EXPECT_FALSE(form->isVisible());
    });
    EXPECT_FALSE(ok);
    EXPECT_TRUE(port.messages().isEmpty());
}

// "全部数据" answers OK with the flag; the next OK clears it.
TEST_F(SearchWindow, AllDataIsAnsweredUntilTheNextOk)
{
    // A non-empty all-data statement makes the 全部数据 button visible.
    dialog.AllDataSQL = QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE");
    bool ok = execute([](TQZFindForm* form) {
        ASSERT_TRUE(form->AllDataButton->isVisible());
        EXPECT_EQ(form->AllDataButton->text(), QStringLiteral("全部数据"));
        enter(form, "收货人", "相似", "张");
        QTest::mouseClick(form->DownButton, Qt::LeftButton);
        // The condition already in the list is not answered: the expressions come back empty with
        // the flag set.
        QTest::mouseClick(form->AllDataButton, Qt::LeftButton);
    });
    EXPECT_TRUE(ok);
    EXPECT_TRUE(dialog.IsAllData());
    EXPECT_TRUE(dialog.GetExpressions().isEmpty());

    ok = execute([](TQZFindForm* form) {
        // Unlike after OK or close, the list starts empty on the showing after an all-data answer.
        EXPECT_EQ(form->ListBox1->count(), 0);
        enter(form, "快递费", "等于", "12.5");
        QTest::mouseClick(form->DownButton, Qt::LeftButton);
        QTest::mouseClick(form->SureButton, Qt::LeftButton);
    });
    EXPECT_TRUE(ok);
    EXPECT_FALSE(dialog.IsAllData());
    // A value with a decimal point passes the number check and goes in as written.
    EXPECT_EQ(dialog.GetExpressions(), QStringList{QStringLiteral("FAST_MONEY = 12.5")});
}

// The conditions outlive a showing, closed or not, until new columns come.
TEST_F(SearchWindow, ConditionsAreKeptBetweenShowings)
{
    execute([](TQZFindForm* form) {
        enter(form, "收货人", "相似", "张");
        QTest::mouseClick(form->DownButton, Qt::LeftButton);
        QTest::mouseClick(form->SureButton, Qt::LeftButton);
    });
    const bool ok = execute([](TQZFindForm* form) {
        EXPECT_EQ(linesOf(form->ListBox1), QStringList{QStringLiteral(" 收货人 相似 张")});
        EXPECT_TRUE(form->SureButton->isEnabled());
        QTest::mouseClick(form->AndButton, Qt::LeftButton);
        enter(form, "快递费", "大于等于", "10");
        QTest::mouseClick(form->DownButton, Qt::LeftButton);
        // The close answers false, yet the condition added before it remains among the
        // expressions.
        QTest::mouseClick(form->CloseButton, Qt::LeftButton);
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(dialog.GetExpressions(),
              (QStringList{QStringLiteral("CLIENT_NAME Like '%张%'"), QStringLiteral(" and FAST_MONEY >= 10")}));

    // Giving the columns again drops every kept condition and the condition text.
    dialog.SetFindFields(recordColumns());
    EXPECT_TRUE(dialog.GetExpressions().isEmpty());
    EXPECT_TRUE(dialog.GetConditionText().isEmpty());
    execute([](TQZFindForm* form) {
        EXPECT_EQ(form->ListBox1->count(), 0);
        EXPECT_EQ(form->ComboBox1->currentIndex(), -1);
    });
}

TEST_F(SearchWindow, FieldAndRelationIndexAndColoursApplyOnEveryShowing)
{
    // Both indexes count within what the window offers: column 1 is 快递费, as the record number is
    // not offered, and relation 3 of a number column is 大于等于.
    dialog.FieldIndex = 1;
    dialog.ConnectionIndex = 3;
    // The colour values put red in the low byte, as the red text-box background checked below
    // shows.
    dialog.ColorOnFocus = 0x000000FF;
    dialog.ColorNotOnFocus = 0x00EEEEEE;
    execute([](TQZFindForm* form) {
        EXPECT_EQ(form->ComboBox1->currentText(), QStringLiteral("快递费"));
        EXPECT_EQ(form->ComboBox2->currentText(), QStringLiteral("大于等于"));
        for (QWidget* box : std::initializer_list<QWidget*>{form->TextEdit, form->DateEdit, form->ComboBox3}) {
            SCOPED_TRACE(box->objectName().toStdString());
            // The text and date boxes are TQZEdit and the choice list is TQZComboBox; each exposes
            // its colours through inputBox.
            const QZInputBox& input = qobject_cast<TQZEdit*>(box) ? qobject_cast<TQZEdit*>(box)->inputBox()
                                                                  : qobject_cast<TQZComboBox*>(box)->inputBox();
            EXPECT_EQ(input.ColorOnFocus, 0x000000FFu);
            EXPECT_EQ(input.color(), std::optional<quint32>(0x00EEEEEEu));
        }
        form->TextEdit->setFocus();
        EXPECT_EQ(form->TextEdit->palette().color(QPalette::Base), QColor(255, 0, 0));
        // This choice is not kept: the next showing applies FieldIndex again and shows 快递费.
        choose(form->ComboBox1, QStringLiteral("收货人"));
    });
    execute([](TQZFindForm* form) {
        EXPECT_EQ(form->ComboBox1->currentText(), QStringLiteral("快递费"));
    });
}

// Enter in the date box opens the date picker for a date column and moves
// on for a choose-input column; the picked date is written yyyy-mm-dd.
TEST_F(SearchWindow, EnterInTheDateBoxPicksADate)
{
    // The date picker accepted unchanged is expected to give this work date.
    runWide().WorkDate = QStringLiteral("2026-08-08");
    execute([](TQZFindForm* form) {
        choose(form->ComboBox1, QStringLiteral("订单日期"));
        choose(form->ComboBox2, QStringLiteral("等于"));
        form->DateEdit->setFocus();
        struct Seen {
            QString caption, ok, close;
        };
        // Shared so the callback, which runs later inside the picker's modal loop, writes into
        // state this lambda still reads afterwards.
        auto seen = std::make_shared<Seen>();
        onNextModal([seen](QWidget* modal) {
            auto* picker = qobject_cast<TDateForm*>(modal);
            // Any other modal window is closed so the test cannot hang in its loop.
            if (!picker) {
                ADD_FAILURE() << "the modal window is a " << modal->metaObject()->className();
                modal->close();
                return;
            }
            *seen = {picker->windowTitle(), picker->button_ok->text(), picker->button_close->text()};
            QTest::keyClick(picker, Qt::Key_F3);
        });
        press(Qt::Key_Return);
        EXPECT_EQ(seen->caption, QStringLiteral("日期选择窗口"));
        EXPECT_EQ(seen->ok, QStringLiteral("确认[F3]"));
        EXPECT_EQ(seen->close, QStringLiteral("关闭[F12]"));
        EXPECT_EQ(form->DateEdit->text(), QStringLiteral("2026-08-08"));
        // The search window must be active again before its focus is checked.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        EXPECT_EQ(focused(), form->DateEdit);

        // The button too; F12 closes the picker and leaves the date as it was.
        onNextModal([](QWidget* modal) {
            if (auto* picker = qobject_cast<TDateForm*>(modal)) {
                picker->setDate(QDate(2026, 9, 1));
                QTest::keyClick(picker, Qt::Key_F12);
            } else {
                modal->close();
            }
        });
        // The date box's button opens the picker as Enter does.
        QTest::mouseClick(form->DateEdit->button(), Qt::LeftButton);
        EXPECT_EQ(form->DateEdit->text(), QStringLiteral("2026-08-08"));
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));

        // A choose-input column types its value: Enter goes on to "增加".
        choose(form->ComboBox1, QStringLiteral("快递公司"));
        // 快递公司 has the choose-input find type, and its value is also typed into the date box.
        EXPECT_TRUE(form->DateEdit->isVisible());
        form->DateEdit->setFocus();
        type(form->DateEdit, QStringLiteral("顺风快递"));
        press(Qt::Key_Return);
        EXPECT_EQ(focused(), form->DownButton);
        // No picker opened: the search window is still the active modal window.
        EXPECT_EQ(QApplication::activeModalWidget(), form);
    });
}

TEST_F(SearchWindow, ClearConditionsEmptiesListsAndBoxes)
{
    execute([](TQZFindForm* form) {
        enter(form, "收货人", "相似", "张");
        QTest::mouseClick(form->DownButton, Qt::LeftButton);
        // A value typed but never added is not part of what OK answers, so exactly one expression
        // comes back.
        type(form->TextEdit, QStringLiteral("李"));
        QTest::mouseClick(form->SureButton, Qt::LeftButton);
    });
    ASSERT_EQ(dialog.GetExpressions().size(), 1);
    // ClearConditions empties the kept conditions and, as the next showing shows, the value box
    // too.
    dialog.ClearConditions();
    EXPECT_TRUE(dialog.GetExpressions().isEmpty());
    EXPECT_TRUE(dialog.GetConditionText().isEmpty());
    execute([](TQZFindForm* form) {
        EXPECT_EQ(form->ListBox1->count(), 0);
        EXPECT_EQ(form->TextEdit->text(), QString());
        EXPECT_FALSE(form->SureButton->isEnabled());
    });
}

// The search window with two condition lines, as the person sees it. With
// QZ_SHOT_DIR set the picture is kept there.
TEST_F(SearchWindow, HoldsTwoConditionLinesOnScreen)
{
    execute([](TQZFindForm* form) {
        enter(form, "收货人", "相似", "张");
        QTest::mouseClick(form->DownButton, Qt::LeftButton);
        QTest::mouseClick(form->OrButton, Qt::LeftButton);
        enter(form, "快递费", "大于等于", "10");
        QTest::mouseClick(form->DownButton, Qt::LeftButton);
        ASSERT_EQ(form->ListBox1->count(), 2);
        for (QWidget* w : std::initializer_list<QWidget*>{form->ComboBox1, form->ComboBox2, form->TextEdit,
                                                          form->DownButton, form->ListBox1, form->SureButton}) {
            // Each control's rectangle in form coordinates must lie wholly inside the form, so no
            // control is cut off at this size.
            const QRect inForm(w->mapTo(form, QPoint(0, 0)), w->size());
            EXPECT_TRUE(form->rect().contains(inForm)) << w->objectName().toStdString();
        }
        const QByteArray dir = qgetenv("QZ_SHOT_DIR");
        if (!dir.isEmpty())
            EXPECT_TRUE(form->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("search.png"))));
        // Run on a real display (-platform xcb), the window stays up this long for a screen grab.
        if (const int holdMs = qEnvironmentVariableIntValue("QZ_SHOT_HOLD_MS"); holdMs > 0)
            QTest::qWait(holdMs);
    });
}

// The simple window builds one condition and checks its parts only when OK is pressed.
class SimpleSearchWindow : public testing::Test {
protected:
    void SetUp() override
    {
        resetRunWideValues();
        dialog.Caption = QStringLiteral("用户");
        dialog.SetFindFields({column("USE_ID", "用户编号", "C", "T"), column("USE_NAME", "用户名称", "C", "T"),
                              column("STOP_RIGHT", "用户状态", "C", "B", "有效;停用")});
    }

    bool execute(const std::function<void(TQZFindSimpleForm*)>& act)
    {
        actInNextModal<TQZFindSimpleForm>(act);
        return dialog.Execute();
    }

    RecordingMessagePort port;
    ScopedMessagePort scope{port};
    TFindSimpleFormDialog dialog;
};

TEST_F(SimpleSearchWindow, BuildsItsOneCondition)
{
    // Each missing part is warned in turn, column, relation, value, with focus sent to the box
    // that lacks it; the port keeps every earlier warning.
    const bool ok = execute([this](TQZFindSimpleForm* form) {
        EXPECT_EQ(form->windowTitle(), QStringLiteral("用户查找窗口"));
        EXPECT_FALSE(form->AllDataButton->isVisible());
        press(Qt::Key_F3);
        EXPECT_EQ(port.texts(), QStringList{QStringLiteral("必须有一个查找字段")});
        choose(form->ComboBox1, QStringLiteral("用户名称"));
        press(Qt::Key_F3);
        EXPECT_EQ(port.texts().value(1), QStringLiteral("必须有一个查找关系"));
        EXPECT_EQ(focused(), form->ComboBox2);
        choose(form->ComboBox2, QStringLiteral("等于"));
        QTest::mouseClick(form->SureButton, Qt::LeftButton);
        EXPECT_EQ(port.texts().value(2), QStringLiteral("必须有一个查找的值"));
        EXPECT_EQ(focused(), form->TextEdit);
        type(form->TextEdit, QStringLiteral("王五"));
        QTest::mouseClick(form->SureButton, Qt::LeftButton);
    });
    EXPECT_TRUE(ok);
    EXPECT_FALSE(dialog.IsAllData());
    EXPECT_EQ(dialog.GetExpression(), QStringLiteral("USE_NAME = '王五'"));
}

// Left and right walk the controls; the choice stays for the next showing,
// where the field index no longer overrides it.
TEST_F(SimpleSearchWindow, ArrowsMoveBetweenControlsAndTheChoiceStays)
{
    // Column 0 is 用户编号 and relation 1 of a text column is 等于.
    dialog.FieldIndex = 0;
    dialog.ConnectionIndex = 1;
    dialog.AllDataSQL = QStringLiteral("SELECT * FROM SYS_USER_TABLE ");
    execute([](TQZFindSimpleForm* form) {
        EXPECT_EQ(form->ComboBox1->currentText(), QStringLiteral("用户编号"));
        EXPECT_EQ(form->ComboBox2->currentText(), QStringLiteral("等于"));
        ASSERT_EQ(focused(), form->ComboBox1);
        // Right moves focus to the next control and Left to the one before.
        QTest::keyClick(form->ComboBox1, Qt::Key_Right);
        EXPECT_EQ(focused(), form->ComboBox2);
        QTest::keyClick(form->ComboBox2, Qt::Key_Right);
        EXPECT_EQ(focused(), form->TextEdit);
        QTest::keyClick(form->TextEdit, Qt::Key_Left);
        EXPECT_EQ(focused(), form->ComboBox2);
        const QByteArray dir = qgetenv("QZ_SHOT_DIR");
        if (!dir.isEmpty())
            form->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("search-simple.png")));
        choose(form->ComboBox1, QStringLiteral("用户状态"));
        choose(form->ComboBox2, QStringLiteral("等于"));
        choose(form->ComboBox3, QStringLiteral("停用"));
        press(Qt::Key_F3);
    });
    EXPECT_EQ(dialog.GetExpression(), QStringLiteral("STOP_RIGHT = '停用'"));
    const bool ok = execute([](TQZFindSimpleForm* form) {
        // The chosen column stays for this showing, although FieldIndex 0 would give 用户编号.
        EXPECT_EQ(form->ComboBox1->currentText(), QStringLiteral("用户状态"));
        QTest::mouseClick(form->AllDataButton, Qt::LeftButton);
    });
    EXPECT_TRUE(ok);
    EXPECT_TRUE(dialog.IsAllData());
}

// The owner's list query takes the search statement; the progress window
// shows while it reads, then the count is told in the list's window.
class SearchRun : public testing::Test {
protected:
    void SetUp() override
    {
        // Three of the four names contain 张, which the first search counts.
        for (const char* row : {"('000000000001', '张三')", "('000000000002', '小张')", "('000000000003', '李四')",
                                "('000000000004', '张伟')"})
            t.db().execute(QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_NAME) VALUES ")
                           + QString::fromUtf8(row));
        // The query is created with the list widget, and the count message is expected to carry
        // the list's handle as its owner.
        query = new TQZQuery(t.db(), QStringLiteral("Query"), &list);
        query->setSql(QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE"));
        query->OpenQuery();
        // Installed on the application, the filter sees the Show event of every progress window,
        // whichever widget creates it.
        qApp->installEventFilter(&progressSeen);
    }
    // Removed before the fixture's members, the filter among them, are destroyed.
    void TearDown() override { qApp->removeEventFilter(&progressSeen); }

    // Records the caption of every progress window as it comes up.
    struct ProgressSeen : QObject {
        QStringList captions;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Show)
                if (auto* window = qobject_cast<TThreadForm*>(watched))
                    captions.append(window->windowTitle());
            // Returning false lets every event go on to its widget unchanged.
            return false;
        }
    } progressSeen;

    TestDatabase t;
    RecordingMessagePort port;
    ScopedMessagePort scope{port};
    QWidget list;
    TQZQuery* query = nullptr;
};

TEST_F(SearchRun, TellsHowManyRecordsWereFound)
{
    RunSearchQuery(*query, QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE WHERE (CLIENT_NAME Like '%张%')"));
    EXPECT_EQ(query->recordCount(), 3);
    ASSERT_EQ(port.messages().size(), 1);
    EXPECT_EQ(port.messages().at(0).text, QStringLiteral("共找到 3 个符合条件的纪录"));
    EXPECT_EQ(port.messages().at(0).owner, handleOf(&list));
    EXPECT_EQ(progressSeen.captions, QStringList{QStringLiteral("正在读取数据，请稍候.....")});
    // After the search no progress window stays visible and the override cursor has been restored.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<TThreadForm*>(w) && w->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    port.clear();
    // A search finding nothing gives its own message rather than a count of 0.
    RunSearchQuery(*query, QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE WHERE (CLIENT_NAME Like '%赵%')"));
    EXPECT_EQ(query->recordCount(), 0);
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("没有找到符合条件的纪录")});
}

} // namespace qz
