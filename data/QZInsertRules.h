#pragma once

#include "data/QZQueryRules.h"

#include <QString>

namespace qz {

class TQZQuery;

// The insert rules that generate a number (T, C, Y, M, D).
bool isNumberRule(const TInsertData& rule);

// The statement that reads the largest counter of a C, Y, M or D rule;
// `datePart` is the rule's year, year-month or day text.
QString counterStatement(const TInsertData& rule, const QString& tableName, const QString& datePart);

// The next counter of `digits` digits after the largest one read: the text is
// padded on the right with zeros, its first `digits` characters are the
// number, and only the last `digits` digits of number + 1 are kept.
QString nextCounter(const QString& largest, int digits);

// Fills the rule's column of the query's current record. False after the
// rule has shown its message; database errors raise.
bool applyInsertRule(TQZQuery& query, const TInsertData& rule);

} // namespace qz
