#pragma once

#include "data/QZQueryRules.h"

#include <QString>

namespace qz {

class Database;
class TQZQuery;

// The user list of the user management window: its statements, rules and
// the steps its save, delete, search and close take.

// Every new user gets this password until he changes it himself.
inline constexpr char16_t kDefaultPassword[] = u"qingzhou";

QString userListSql();

// Readies the user query: statements keyed by USE_ID, the uniqueness check
// ("用户编号重复"), the new-row values (default password, "有效", not a
// system user, audit columns), the edit audit and the grid columns. The
// caller opens it.
void setUpUserQuery(TQZQuery& users, const QString& userName, const QString& workDate);
// Grid columns and search fields; SYS_USER and USE_PASSWORD are hidden.
TFieldsDataArray userFieldRules();

// The current row is a system user.
bool isSystemUserRow(const TQZQuery& users);
// The list's row `row` is a system user (the grid paints those rows).
bool isSystemUserRowAt(const TQZQuery& users, int row);
// A new user's number as stored: upper case.
void upperCaseUserId(TQZQuery& users);

// Before a save: a system user set to "停用" is refused with its message and
// the state goes back to "有效". True when the save must not go on.
bool refusesStoppingSystemUser(TQZQuery& users);

// What the person is told after a new user was saved.
QString newUserPasswordText();

// Deletes the current user after the question: his grid settings, his
// rights rows and his row go together or not at all. A system user is
// refused. Answers whether he was deleted; every refusal or failure has
// shown its message and left the three as they were.
bool deleteCurrentUser(TQZQuery& users);

// The search statement for a condition, or for all users.
QString userSearchSql(const QString& expression, bool allData);

// Rights rows and grid settings of users who no longer exist go. False when
// a statement failed; nothing is shown.
bool removeRowsOfDeletedUsers(Database& db);

} // namespace qz
