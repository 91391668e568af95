#pragma once

#include "data/PackedRow.h"
#include "data/RowStream.h"

#include <QHash>
#include <QList>
#include <QVariant>

#include <memory>

namespace qz {

// The rows of a list as far as they have been read, plus the rows added and
// removed here since. Database rows come from a stream in chunks; rows added
// here are held after them, so fetching more inserts before the added rows
// (at fetchedCount()). Rows are held packed, one block of bytes each. The
// exact number of rows and the sums of chosen columns are worked out on the
// stream's snapshot when first asked for (or ahead, by the owner's background
// work) and then follow every change made here.
class RowCache {
public:
    RowCache() = default;
    explicit RowCache(std::unique_ptr<RowStream> stream);
    ~RowCache();
    RowCache(const RowCache&) = delete;
    RowCache& operator=(const RowCache&) = delete;

    int columnCount() const { return int(m_names.size()); }
    const QStringList& columnNames() const { return m_names; }
    std::optional<ColumnKind> columnKind(int column) const { return m_kinds.value(column); }

    // Exact; asks the stream for its count when not yet known.
    int totalCount();
    bool totalCountKnown() const;
    int heldCount() const { return int(m_rows.size()); }
    int fetchedCount() const { return m_fetched; }
    bool canFetchMore() const { return m_stream && !m_stream->atEnd(); }
    // Rows the next fetchMore(chunk) will bring.
    int nextChunk(int chunk);
    // Reads up to `chunk` more database rows, inserted at fetchedCount().
    int fetchMore(int chunk);
    // Reads until `row` is held or nothing is left to read.
    void fetchUpTo(int row, int chunk);

    // One piece of background work on the stream's snapshot; answers whether
    // more remains (see RowStream::readAhead).
    bool readAhead(int rows);

    QVariantList row(int row) const { return unpackRow(m_rows.at(row)); }
    QVariant value(int row, int column) const { return packedValue(m_rows.at(row), column); }
    void setRow(int row, const QVariantList& values);
    // Adds a row after all others; answers its index.
    int appendRow(const QVariantList& values);
    QVariantList takeRow(int row);

    // Sums over the whole list of the given columns, read once from the
    // stream's snapshot (or from the rows, once it is let go) and then kept by
    // the changes made here.
    void trackSums(const QList<int>& columns);
    bool sumsTracked() const { return m_sumsTracked; }
    double sum(int column) const { return m_sums.value(column); }

private:
    void addToSums(const QByteArray& packed, double sign);

    std::unique_ptr<RowStream> m_stream;
    QStringList m_names;
    QList<std::optional<ColumnKind>> m_kinds;
    QList<QByteArray> m_rows; // packed, see data/PackedRow.h
    int m_fetched = 0;
    QHash<int, double> m_sums;
    bool m_sumsTracked = false;
    bool m_changed = false;
};

} // namespace qz
