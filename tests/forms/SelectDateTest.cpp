// The date picker on screen: where it opens, its step buttons, keys and
// double click, and what SelectDate answers.

#include "common/Clock.h"
#include "forms/SelectDateUnit.h"
#include "support/ModalWindows.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace qz {
namespace {

using namespace qz::test;

class SelectDateTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A fixed clock makes "today" 2026-03-07, the date an unreadable field falls back to.
        setClock([] { return QDateTime(QDate(2026, 3, 7), QTime(9, 0)); });
    }
    // An empty function puts the normal clock back for other tests.
    void TearDown() override { setClock({}); }

    // Runs SelectDate while act plays the person in the picker; what the
    // picker showed when it came up is kept in opened.
    QString pick(const QString& current, const QString& defaultText, std::function<void(TDateForm*)> act,
                 const DatePickerButtons& buttons = {})
    {
        // The handler gets the next modal window that opens. If it is not the date form, the test
        // fails and the window is closed so SelectDate returns instead of waiting. The title is
        // captured before act runs.
        onNextModal([this, act](QWidget* modal) {
            auto* form = qobject_cast<TDateForm*>(modal);
            if (!form) {
                ADD_FAILURE() << "the modal window is a " << modal->metaObject()->className();
                modal->close();
                return;
            }
            opened = form->TitleLabel->text();
            act(form);
        });
        return SelectDate(current, defaultText, buttons);
    }
    static void press(TDateForm* form, int key)
    {
        // The control holding the window's focus, whether or not the desktop
        // made the window active.
        QWidget* focused = form->focusWidget();
        // The cast gives both branches of the conditional the same type.
        QTest::keyClick(focused ? focused : static_cast<QWidget*>(form), Qt::Key(key));
    }
    static QAbstractItemView* dayView(TDateForm* form)
    {
        return form->Calendar->findChild<QAbstractItemView*>();
    }
    // The cell of a day of the month shown (rows below the weekday header).
    static QPoint cellOfDay(TDateForm* form, int day)
    {
        QAbstractItemView* view = dayView(form);
        const QAbstractItemModel* model = view->model();
        // Row 0 is the weekday header. Rows 5 and later with days below 15 belong to the next
        // month, so a search for 20 in May 2024 matches only May's own 20.
        for (int row = 1; row < model->rowCount(); ++row)
            for (int column = 0; column < model->columnCount(); ++column) {
                const QModelIndex index = model->index(row, column);
                // Days of the neighbouring months are shown too: skip the first row's high days.
                if (index.data().toInt() == day && !(row == 1 && day > 7) && !(row >= 5 && day < 15))
                    return view->visualRect(index).center();
            }
        ADD_FAILURE() << "day " << day << " is not shown";
        return {};
    }

    QString opened;
};

TEST_F(SelectDateTest, OpensOnTheFieldsDateAndAnswersItWithF3)
{
    struct Case {
        const char* current;
        const char* defaultText;
        const char* expected;
    };
    // A parsable date-time opens on its date part. "abc" opens on the clock's today rather than
    // the default text, and an empty field opens on the default text. F3 accepts whatever date is
    // shown.
    const Case cases[] = {
        {"2004-05-06 12:30", "2020-01-02", "2004-05-06"},
        {"abc", "2020-01-02", "2026-03-07"},
        {"", "2020-01-02", "2020-01-02"},
    };
    for (const Case& c : cases) {
        const QString answer = pick(QString::fromUtf8(c.current), QString::fromUtf8(c.defaultText),
                                    [](TDateForm* form) { press(form, Qt::Key_F3); });
        EXPECT_EQ(opened, QString::fromUtf8(c.expected)) << c.current;
        EXPECT_EQ(answer, QString::fromUtf8(c.expected)) << c.current;
    }
}

TEST_F(SelectDateTest, CancelAnswersEmpty)
{
    // F4, the close button and Escape each make SelectDate return an empty string.
    EXPECT_EQ(pick("2004-05-06", "", [](TDateForm* form) { press(form, Qt::Key_F4); }), QString());
    EXPECT_EQ(pick("2004-05-06", "", [](TDateForm* form) { QTest::mouseClick(form->button_close, Qt::LeftButton); }),
              QString());
    EXPECT_EQ(pick("2004-05-06", "", [](TDateForm* form) { press(form, Qt::Key_Escape); }), QString());
}

TEST_F(SelectDateTest, StepButtonsMoveTheCalendarAndTheTitle)
{
    const QString answer = pick("2024-01-31", "", [](TDateForm* form) {
        // 2024-01-31 plus a month becomes 2024-02-29, clamped to February's last day in a leap
        // year. Plus a year it becomes 2025-02-28.
        QTest::mouseClick(form->NextMonthBtn, Qt::LeftButton);
        EXPECT_EQ(form->TitleLabel->text(), QStringLiteral("2024-02-29"));
        EXPECT_EQ(form->Calendar->monthShown(), 2);
        QTest::mouseClick(form->SpeedButton2, Qt::LeftButton);
        EXPECT_EQ(form->TitleLabel->text(), QStringLiteral("2025-02-28"));
        EXPECT_EQ(form->Calendar->yearShown(), 2025);
        // Back a year gives 2024-02-28 and back a month gives 2024-01-28: once clamped, the day
        // stays 28 and does not return to 31.
        QTest::mouseClick(form->SpeedButton1, Qt::LeftButton);
        QTest::mouseClick(form->PrevMonthBtn, Qt::LeftButton);
        EXPECT_EQ(form->TitleLabel->text(), QStringLiteral("2024-01-28"));
        QTest::mouseClick(form->button_ok, Qt::LeftButton);
    });
    EXPECT_EQ(opened, QStringLiteral("2024-01-31"));
    EXPECT_EQ(answer, QStringLiteral("2024-01-28"));
}

TEST_F(SelectDateTest, ArrowKeysAndDoubleClickChoose)
{
    // The title follows every change the person makes in the calendar.
    EXPECT_EQ(pick("2024-05-06", "", [](TDateForm* form) {
                  // Right moves one day and Down moves one week: 06, then 07, then 14.
                  press(form, Qt::Key_Right);
                  EXPECT_EQ(form->TitleLabel->text(), QStringLiteral("2024-05-07"));
                  press(form, Qt::Key_Down);
                  EXPECT_EQ(form->TitleLabel->text(), QStringLiteral("2024-05-14"));
                  press(form, Qt::Key_F3);
              }),
              QStringLiteral("2024-05-14"));
    EXPECT_EQ(pick("2024-05-06", "", [](TDateForm* form) {
                  // A person's double click: the first click selects, the second chooses.
                  const QPoint day = cellOfDay(form, 20);
                  QTest::mouseClick(dayView(form)->viewport(), Qt::LeftButton, {}, day);
                  QTest::mouseDClick(dayView(form)->viewport(), Qt::LeftButton, {}, day);
              }),
              QStringLiteral("2024-05-20"));
}

TEST_F(SelectDateTest, SearchWindowsCaptionsAndCloseKey)
{
    // The fields are the OK caption, the close caption and the key that closes the window.
    const DatePickerButtons search{QStringLiteral("确认[F3]"), QStringLiteral("关闭[F12]"), Qt::Key_F12};
    const QString answer = pick("2004-05-06", "", [](TDateForm* form) {
        EXPECT_EQ(form->button_ok->text(), QStringLiteral("确认[F3]"));
        EXPECT_EQ(form->button_close->text(), QStringLiteral("关闭[F12]"));
        // F4 is no longer the close key; F12 is.
        press(form, Qt::Key_F4);
        EXPECT_TRUE(form->isVisible());
        press(form, Qt::Key_F12);
    }, search);
    EXPECT_EQ(answer, QString());
}

TEST(DateForm, LooksAsDesigned)
{
    TDateForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("日期选择窗口"));
    // The calendar starts its weeks on Sunday, and OK is the default button so Enter accepts.
    EXPECT_EQ(form.Calendar->firstDayOfWeek(), Qt::Sunday);
    EXPECT_TRUE(form.button_ok->isDefault());
    EXPECT_EQ(form.button_ok->text(), QStringLiteral("确定[F3]"));
    EXPECT_EQ(form.button_close->text(), QStringLiteral("关闭[F4]"));
    for (QToolButton* step : {form.SpeedButton1, form.SpeedButton2, form.PrevMonthBtn, form.NextMonthBtn})
        EXPECT_FALSE(step->toolTip().isEmpty()) << step->objectName().toStdString();
    // Each control must be findable by its object name, which is how the name-based lookups depend
    // on them.
    for (const char* name : {"TitleLabel", "SpeedButton1", "SpeedButton2", "PrevMonthBtn", "NextMonthBtn", "Calendar",
                             "button_ok", "button_close"})
        EXPECT_NE(form.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
}

} // namespace
} // namespace qz
