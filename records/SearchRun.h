#pragma once

#include <QString>

namespace qz {

class TQZQuery;

// The owner's search statement run on its list query: closed, given the
// statement, opened and counted. Answers the number of records found; a
// statement the database refuses shows its message and throws SilentAbort.
int runSearchStatement(TQZQuery& query, const QString& sql);

// What the person is told afterwards.
QString searchResultText(int found);

} // namespace qz
