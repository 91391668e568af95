#pragma once

#include "data/DatabaseError.h"

#include <QList>
#include <QString>

namespace qz {

// One entry of an engine error: code = category × 256 + subcode.
struct EngineErrorEntry {
    int code = 0;
    int category = 0;
    int subcode = 0;
    int nativeCode = 0;
    QString message;

    bool matches(const EngineErrorEntry& other) const
    {
        return code == other.code && category == other.category && subcode == other.subcode
               && nativeCode == other.nativeCode;
    }
};

// The entries the message translation recognises.
namespace EngineErrors {
EngineErrorEntry duplicateKey(const QString& message = {});        // 9729/38/1/0
EngineErrorEntry valueTooWide(const QString& message = {});        // 10029/39/45/0
EngineErrorEntry databaseUnavailable(const QString& message = {}); // 10770/42/18/0
EngineErrorEntry busy(const QString& message = {});                // 10243/40/3/0
// Raised only by a server backend; the translation knows them all the same.
EngineErrorEntry tableInUse(const QString& message = {});          // 9734/38/6/0
EngineErrorEntry lockedByOther(const QString& message = {});       // 10763/42/11/0
} // namespace EngineErrors

// The one error type of the engine layer.
class EngineError : public DatabaseError {
public:
    explicit EngineError(QList<EngineErrorEntry> entries);
    explicit EngineError(EngineErrorEntry entry);

    QString kindName() const override { return QStringLiteral("EDBEngineError"); }

    const QList<EngineErrorEntry>& entries() const { return m_entries; }
    QString message() const;

private:
    QList<EngineErrorEntry> m_entries;
};

} // namespace qz
