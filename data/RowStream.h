#pragma once

#include "data/SchemaDescription.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace qz {

// The rows of one statement read forward, a chunk at a time, from a snapshot
// taken when the stream opened: writes made meanwhile on the program's own
// connection neither appear nor shift the rows still to come. The exact row
// count and any aggregate are answered on the same snapshot, without reading
// the rows. Rows come packed (data/PackedRow.h), their values typed as
// ResultSet::value types them.
class RowStream {
public:
    virtual ~RowStream() = default;

    virtual const QStringList& columnNames() const = 0;
    virtual std::optional<ColumnKind> columnKind(int column) const = 0;
    virtual int totalCount() const = 0;
    virtual bool atEnd() const = 0;
    // Appends up to `count` further packed rows to `rows`; answers how many came.
    virtual int fetch(int count, QList<QByteArray>& rows) = 0;
    // Aggregates over all rows of the statement, e.g. "SUM(FAST_MONEY)".
    virtual QVariantList aggregate(const QStringList& expressions) = 0;
    virtual void close() = 0;
};

} // namespace qz
