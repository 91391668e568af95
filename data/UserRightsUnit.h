#pragma once

#include "common/WindowHandle.h"

#include <QString>

namespace qz {

class Database;

// A user's rights in one program function, in the stored order; `found`
// tells whether the user has a rights row there at all.
struct TUserRights {
    bool add = false;
    bool edit = false;
    bool del = false;
    bool browse = false;
    bool print = false;
    bool verify = false;
    bool currency = false;
    bool found = false;

    bool operator==(const TUserRights&) const = default;
};

// Indexes of the right columns for ReadRight and WriteRight.
inline constexpr int kRightColumnCount = 7;

// The right column of an index 0 to 6, as the statements write it; empty
// for any other index.
QString rightColumnName(int index);

// The rights of `user` in `program` of `group`. A group or program missing
// from the catalogue shows its message and gives no rights. Errors of the
// database raise.
TUserRights GetUserRights(Database& db, const QString& group, const QString& program, const QString& user);

// One right column of the user's row: "否" when there is no row or the value is empty.
QString ReadRight(Database& db, const QString& user, int composeId, int programId, int index);

// False, after the message "DataBaseName必须有一个值", for an empty name.
bool checkDatabaseName(const QString& databaseName);

// Sets one right column of the user's row, creating a row that holds only
// that column when there is none. An empty database name shows its message
// and writes nothing. False when nothing was written; the caller tells the person.
bool WriteRight(Database& db, const QString& databaseName, const QString& user, int composeId,
                const QString& value, int index, int programId);

// True when the user may open the program from the menu. A missing group or
// program is shown to `owner` and denies.
bool CheckBrowseRight(Database& db, const QString& group, const QString& program, const QString& user,
                      WindowHandle owner);

} // namespace qz
