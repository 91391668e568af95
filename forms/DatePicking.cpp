#include "forms/DatePicking.h"

#include "common/DateText.h"

#include <QChar>

namespace qz {

namespace {

std::optional<QDate> readDateText(const QString& text, int currentYear)
{
    // Dates are typed with the program's one separator.
    return readTypedDate(text, QLatin1Char('-'), currentYear);
}

} // namespace

QDate steppedDate(QDate date, DateStep step)
{
    if (!date.isValid())
        return date;
    switch (step) {
    case DateStep::PreviousMonth:
        return date.addMonths(-1);
    case DateStep::NextMonth:
        return date.addMonths(1);
    case DateStep::PreviousYear:
    case DateStep::NextYear:
        break;
    }
    if (date.month() == 2 && date.day() == 29)
        date = QDate(date.year(), 2, 28);
    return date.addYears(step == DateStep::NextYear ? 1 : -1);
}

QDate pickerStartDate(const QString& current, const QString& defaultText, QDate today)
{
    QString text = current;
    // A stored date and time ("2004-05-06 12:30"): the hour's two digits
    // before the first ':' and everything after it go.
    if (const qsizetype colon = text.indexOf(QLatin1Char(':')); colon >= 0)
        text.truncate(qMax<qsizetype>(0, colon - 2));
    text = text.trimmed();
    if (!text.isEmpty())
        return readDateText(text, today.year()).value_or(today);
    return readDateText(defaultText.trimmed(), today.year()).value_or(today);
}

QString pickedDateText(QDate date)
{
    return shownDate(date);
}

} // namespace qz
