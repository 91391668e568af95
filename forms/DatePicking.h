#pragma once

#include <QDate>
#include <QString>

namespace qz {

// What the date picker decides without a screen: where it opens and how its
// step buttons move.

enum class DateStep { PreviousYear, NextYear, PreviousMonth, NextMonth };

// One step of the picker's buttons. A month step keeps the day where the
// target month has it and takes that month's last day otherwise; a year step
// turns 29 February into 28 February first.
QDate steppedDate(QDate date, DateStep step);

// The date the picker opens on for a field's text. A time of day after the
// date is dropped; text that is no date opens on today, without a message;
// an empty text opens on the default text's date (today when that is none).
QDate pickerStartDate(const QString& current, const QString& defaultText, QDate today);

// The picked date as the program writes dates: 2004-05-06.
QString pickedDateText(QDate date);

} // namespace qz
