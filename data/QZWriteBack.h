#pragma once

#include <QString>
#include <QVariantMap>

namespace qz {

class Database;
struct KeyCondition;

enum class WriteBackResult {
    Saved,
    Vanished,       // the edited row is no longer there
    KeyTaken,       // a new record's key already belongs to another row
    NotFoundAgain,  // the new row could not be read back
};

// Writes one record by its key in one transaction, the read-back included:
// unless it answers Saved, the database is left as it was. The row is
// selected with "SELECT * FROM " + table + "  WHERE " + the key's bound
// form and its parameters; its columns take the same-named values. Database
// errors raise after the rollback.
WriteBackResult writeBack(Database& db, const QString& table, const KeyCondition& key, bool isNew,
                          const QVariantMap& values);

} // namespace qz
