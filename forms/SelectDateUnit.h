#pragma once

#include "forms/DatePicking.h"

#include <QDate>
#include <QDialog>
#include <QString>

class QCalendarWidget;
class QLabel;
class QPushButton;
class QToolButton;

namespace qz {

// Captions and close key of the date picker; the search windows use
// {"确认[F3]", "关闭[F12]", Qt::Key_F12}.
struct DatePickerButtons {
    QString okCaption = QStringLiteral("确定[F3]");
    QString closeCaption = QStringLiteral("关闭[F4]");
    int closeKey = Qt::Key_F4;
};

// The date picker: a month calendar with year and month steps. F3 and a
// double click choose, the close key cancels, whichever control has the focus.
class TDateForm : public QDialog {
    Q_OBJECT
public:
    explicit TDateForm(QWidget* parent = nullptr, const DatePickerButtons& buttons = {});

    QDate date() const;
    void setDate(const QDate& date);

    QLabel* TitleLabel;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QToolButton* PrevMonthBtn;
    QToolButton* NextMonthBtn;
    QCalendarWidget* Calendar;
    QPushButton* button_ok;
    QPushButton* button_close;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QToolButton* stepButton(const char* name, const QString& face, const QString& tip, DateStep step);
    void step(DateStep step);
    void showTitle();
};

// The chosen date as yyyy-mm-dd, empty when cancelled.
QString SelectDate(const QString& current, const QString& defaultText,
                   const DatePickerButtons& buttons = {});

} // namespace qz
