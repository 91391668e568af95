/*
 * Builds the modal date picker: year and month step buttons around a title, a Chinese-locale
 * calendar, and OK and close buttons below. Every programmatic change of date goes through
 * setDate, which selects the date, turns the calendar to its month and rewrites the title through
 * showTitle. The step buttons pass their DateStep to steppedDate and feed the result back into
 * setDate. SelectDate runs the whole exchange: it seeds the form from pickerStartDate, shows it
 * modally, and returns the chosen date through pickedDateText, or an empty string when the dialog
 * is not accepted.
 */
#include "forms/SelectDateUnit.h"

#include "forms/DialogKeys.h"
#include "common/Clock.h"
#include "forms/WindowActivation.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>

namespace qz {

// The step buttons are created by stepButton in the initializer list, before Calendar exists.
// Their lambdas reach Calendar only when clicked, so the order does no harm. Only the OK and close
// captions and the close key come from buttons.
TDateForm::TDateForm(QWidget* parent, const DatePickerButtons& buttons)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , TitleLabel(new QLabel(this))
    , SpeedButton1(stepButton("SpeedButton1", QStringLiteral("«"), QStringLiteral("上一年"), DateStep::PreviousYear))
    , SpeedButton2(stepButton("SpeedButton2", QStringLiteral("»"), QStringLiteral("下一年"), DateStep::NextYear))
    , PrevMonthBtn(stepButton("PrevMonthBtn", QStringLiteral("‹"), QStringLiteral("上一月"), DateStep::PreviousMonth))
    , NextMonthBtn(stepButton("NextMonthBtn", QStringLiteral("›"), QStringLiteral("下一月"), DateStep::NextMonth))
    , Calendar(new QCalendarWidget(this))
    , button_ok(new QPushButton(buttons.okCaption, this))
    , button_close(new QPushButton(buttons.closeCaption, this))
{
    setWindowTitle(QStringLiteral("日期选择窗口"));
    setObjectName(QStringLiteral("DateForm"));
    setFont(QFont(QStringLiteral("宋体"), 9));
    TitleLabel->setObjectName(QStringLiteral("TitleLabel"));
    Calendar->setObjectName(QStringLiteral("Calendar"));
    button_ok->setObjectName(QStringLiteral("button_ok"));
    button_close->setObjectName(QStringLiteral("button_close"));

    QFont bold = font();
    bold.setBold(true);
    TitleLabel->setFont(bold);
    TitleLabel->setAlignment(Qt::AlignCenter);

    // The step buttons move the month shown; the calendar's own bar would be a
    // second way to do the same.
    Calendar->setNavigationBarVisible(false);
    // The Chinese locale gives Chinese month and weekday names. Weeks start on Sunday, and no
    // week-number column is shown.
    Calendar->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    Calendar->setFirstDayOfWeek(Qt::Sunday);
    Calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    Calendar->setGridVisible(false);
    Calendar->setAutoFillBackground(true);
    // The palette and the style sheet both set white, the style sheet reaching the calendar's
    // inner item view directly.
    QPalette white = Calendar->palette();
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::AlternateBase, Qt::white);
    Calendar->setPalette(white);
    Calendar->setStyleSheet(QStringLiteral("QCalendarWidget QAbstractItemView { background: white; }"));

    // OK is the default button, so Enter accepts. The close button is kept from becoming the
    // default when it has the focus.
    button_ok->setDefault(true);
    button_close->setAutoDefault(false);

    auto* top = new QHBoxLayout;
    top->setSpacing(2);
    top->addWidget(SpeedButton1);
    top->addWidget(SpeedButton2);
    top->addWidget(TitleLabel, 1);
    top->addWidget(PrevMonthBtn);
    top->addWidget(NextMonthBtn);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(button_ok);
    bottom->addWidget(button_close);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(top);
    layout->addWidget(Calendar);
    layout->addLayout(bottom);
    // With SetFixedSize the dialog's size follows the layout's size hint and cannot be changed by
    // the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Clicks and keyboard moves inside the calendar do not pass through setDate, so this keeps the
    // title in step with them.
    connect(Calendar, &QCalendarWidget::selectionChanged, this, &TDateForm::showTitle);
    // A double click or Enter on a day clicks OK, so it takes the same accept path as the button.
    connect(Calendar, &QCalendarWidget::activated, button_ok, &QPushButton::click);
    connect(button_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(button_close, &QPushButton::clicked, this, &QDialog::reject);

    // F3 and the close key press their buttons whichever control has the focus.
    auto* keys = new DialogKeys(this);
    keys->setEnterMovesOn(false);
    keys->bind(Qt::Key_F3, button_ok);
    keys->bind(buttons.closeKey, button_close);
    // Starts on clockToday's date; SelectDate replaces it before showing.
    setDate(clockToday());
}

// Each step button is an auto-raised 22-pixel tool button that never takes the focus, so a click
// leaves the focus where it was. The lambda captures its step by value.
QToolButton* TDateForm::stepButton(const char* name, const QString& face, const QString& tip, DateStep step)
{
    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(face);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(22, 22);
    connect(button, &QToolButton::clicked, this, [this, step] { this->step(step); });
    return button;
}

QDate TDateForm::date() const
{
    return Calendar->selectedDate();
}

void TDateForm::setDate(const QDate& date)
{
    Calendar->setSelectedDate(date);
    // The page is taken from the calendar's selection rather than the argument. QCalendarWidget
    // does not take a date outside its minimum and maximum, so the page and title show the date
    // actually selected.
    Calendar->setCurrentPage(Calendar->selectedDate().year(), Calendar->selectedDate().month());
    showTitle();
}

void TDateForm::step(DateStep step)
{
    // Going through setDate keeps the page and the title in step with the stepped date.
    setDate(steppedDate(date(), step));
}

void TDateForm::showTitle()
{
    TitleLabel->setText(pickedDateText(date()));
}

void TDateForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only a show started by the program centres and focuses. A spontaneous show, one coming from
    // the window system, leaves the window where the user put it.
    if (event->spontaneous())
        return;
    showTitle();
    // Centring comes after QDialog::showEvent, once the fixed-size layout has set the dialog's
    // size.
    centreOnScreen(this);
    Calendar->setFocus();
}

QString SelectDate(const QString& current, const QString& defaultText, const DatePickerButtons& buttons)
{
    // A parentless dialog on the stack; exec blocks until OK, a day activation, F3, the close key
    // or the close box ends it.
    TDateForm form(nullptr, buttons);
    form.setDate(pickerStartDate(current, defaultText, clockToday()));
    BringWindowForward(&form);
    // Any result other than Accepted, the close box included, gives an empty string.
    if (form.exec() != QDialog::Accepted)
        return {};
    return pickedDateText(form.date());
}

} // namespace qz
