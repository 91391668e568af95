#pragma once

#include <QDate>
#include <QString>

namespace qz {

// Every value placed between single quotes in a statement goes through here:
// a quote inside it is doubled, so a typed ' OR '1'='1 stays one text.
QString sqlText(const QString& value);

// The text with each lone surrogate (a high one not followed by a low one, a
// low one not preceded by a high one) replaced by U+FFFD. SQLite's UTF-16
// reading joins a lone surrogate with the character after it, which could
// swallow the quote that closes a literal; the binder stores the same text.
QString withoutLoneSurrogates(const QString& value);

// A date as the statements write it between quotes: month/day/year.
QString sqlDate(const QDate& date);

} // namespace qz
