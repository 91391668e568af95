/*
 * Builds the engine error entries that the message translation recognises, and the EngineError
 * that carries a list of them. The first entry's message becomes the base DatabaseError text and
 * is also what message() returns.
 */
#include "data/EngineError.h"

namespace qz {

namespace {

EngineErrorEntry entry(int category, int subcode, const QString& message)
{
    // The code packs category and subcode, so duplicateKey gives 38 × 256 + 1 = 9729. The native
    // code is always 0 here.
    return {category * 256 + subcode, category, subcode, 0, message};
}

QString firstMessage(const QList<EngineErrorEntry>& entries)
{
    // An empty list gives a null message instead of calling first() on nothing.
    return entries.isEmpty() ? QString() : entries.first().message;
}

} // namespace

namespace EngineErrors {
EngineErrorEntry duplicateKey(const QString& message) { return entry(38, 1, message); }
EngineErrorEntry valueTooWide(const QString& message) { return entry(39, 45, message); }
EngineErrorEntry databaseUnavailable(const QString& message) { return entry(42, 18, message); }
EngineErrorEntry busy(const QString& message) { return entry(40, 3, message); }
EngineErrorEntry tableInUse(const QString& message) { return entry(38, 6, message); }
EngineErrorEntry lockedByOther(const QString& message) { return entry(42, 11, message); }
} // namespace EngineErrors

EngineError::EngineError(QList<EngineErrorEntry> entries)
    : DatabaseError(firstMessage(entries))
    , m_entries(std::move(entries))
{
}

EngineError::EngineError(EngineErrorEntry entry)
    : EngineError(QList<EngineErrorEntry>{std::move(entry)})
{
}

QString EngineError::message() const
{
    return m_entries.isEmpty() ? QString() : m_entries.first().message;
}

} // namespace qz
