#pragma once

#include "data/ResultSet.h"
#include "data/SchemaDescription.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace qz {

// The rows of one statement read forward, a chunk at a time, from a snapshot
// taken when the stream opened: writes made meanwhile neither appear nor shift
// the rows still to come. The snapshot is held only while rows remain unread:
// readAhead() reads the rest into the stream a piece at a time, and once the
// last row is read the snapshot is let go, so a list left open never keeps
// the database's log from being reset. The exact row count and any aggregate
// are answered on the same snapshot. Rows come packed (data/PackedRow.h),
// their values typed as ResultSet::value types them. A stream registers with
// its connection, which may end it (close) at any time; an ended stream hands
// out nothing more.
class RowStream : public OpenDataSet {
public:
    const QStringList& columnNames() const { return m_names; }
    std::optional<ColumnKind> columnKind(int column) const { return m_kinds.value(column); }

    // Rows not yet handed out, once known (-1 before); remainingCount() works
    // it out now when it is not.
    virtual int knownRemainingCount() const = 0;
    virtual int remainingCount() = 0;
    // Nothing is left to hand out (all rows handed out, or the stream ended).
    virtual bool atEnd() const = 0;
    // Reads until `count` rows wait to be handed out or the rows end; answers
    // how many wait.
    virtual int buffer(int count) = 0;
    // Appends up to `count` further packed rows to `rows`; answers how many came.
    virtual int fetch(int count, QList<QByteArray>& rows) = 0;
    // Aggregates over all rows of the statement, e.g. "SUM(FAST_MONEY)"; an
    // empty list once the snapshot has been let go.
    virtual QVariantList aggregate(const QStringList& expressions) = 0;
    // One piece of the background work: reads up to `rows` more rows ahead.
    // Answers whether the snapshot is still held (more work to do).
    virtual bool readAhead(int rows) = 0;
    virtual bool holdsSnapshot() const = 0;
    // The rows read but not yet handed out.
    virtual const QList<QByteArray>& waitingRows() const = 0;

protected:
    QStringList m_names;
    QList<std::optional<ColumnKind>> m_kinds;
};

} // namespace qz
