/*
 * Chooses the backend for an alias target. A server address becomes a PostgresDatabase, and
 * anything else opens as a SqliteDatabase.
 */
#include "data/OpenDatabase.h"

#include "data/EngineError.h"
#include "data/PostgresDatabase.h"
#include "data/ServerAddress.h"
#include "data/SqliteDatabase.h"

namespace qz {

std::unique_ptr<Database> openDatabase(const QString& target)
{
    if (isServerAddress(target)) {
        // A malformed address fails before any connection is tried, with the problem text as the
        // error message.
        const QString problem = serverAddressProblem(target);
        if (!problem.isEmpty())
            throw EngineError(EngineErrors::databaseUnavailable(problem));
        return std::make_unique<PostgresDatabase>(target.trimmed());
    }
    return std::make_unique<SqliteDatabase>(target);
}

} // namespace qz
