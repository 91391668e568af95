#include "data/SaveBatch.h"

#include "data/Database.h"
#include "data/DatabaseError.h"

namespace qz {

SaveBatch::SaveBatch(Database& db)
    : m_db(db)
{
    m_db.beginTransaction();
    m_open = true;
}

SaveBatch::~SaveBatch()
{
    if (!m_open)
        return;
    try {
        m_db.rollback();
    } catch (...) {
        // A failed rollback leaves the engine to undo the transaction itself.
    }
}

bool SaveBatch::commit(bool goOn)
{
    if (!m_open)
        return true; // finished: nothing is left to commit
    bool committed = true;
    try {
        m_db.commit();
    } catch (const DatabaseError&) {
        committed = false;
        try {
            m_db.rollback();
        } catch (...) {
        }
    }
    m_open = false;
    if (goOn) {
        m_db.beginTransaction();
        m_open = true;
    }
    return committed;
}

bool SaveBatch::commitSoFar()
{
    return commit(true);
}

bool SaveBatch::finish()
{
    return commit(false);
}

} // namespace qz
