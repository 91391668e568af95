/*
 * Builds the audit and numbering values a form's queries receive from the run-wide values and
 * today's date, and hands them to one query together with the focus colour and the standard
 * dialect.
 */
#include "forms/FormQueryValues.h"

namespace qz {

QueryFormValues formQueryValues(const RunWideValues& values, QDate today, bool withDay)
{
    QueryFormValues form;
    // "YYYY-MM-DD": the year's four digits, then the month's two.
    form.yearMonth = values.WorkDate.mid(0, 4) + values.WorkDate.mid(5, 2);
    // Without the day, dayDate is left as the struct constructs it.
    if (withDay)
        form.dayDate = today.toString(QStringLiteral("yyyyMMdd"));
    form.userName = values.CurrentUserName;
    form.workDate = values.WorkDate;
    return form;
}

void handFormValues(TQZQuery& query, const RunWideValues& values, QDate today, bool withDay)
{
    query.setFormValues(formQueryValues(values, today, withDay));
    query.setColorOnFocus(values.DefaultFocusColor);
    query.setSqlType(TQZQuery::SqlType::urStandard);
}

} // namespace qz
