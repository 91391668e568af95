/*
 * Keeps a list's rows packed in memory, taking database rows from an optional RowStream and
 * holding rows added here after them. fetchMore() inserts each chunk at m_fetched, so fetched rows
 * always come before added ones, and takeRow() keeps m_fetched in step. setRow(), appendRow() and
 * takeRow() set m_changed and adjust m_sums. trackSums() first fills m_sums either from the
 * snapshot's aggregate or by summing the held and waiting rows.
 */
#include "data/RowCache.h"

#include <limits>

namespace qz {

RowCache::RowCache(std::unique_ptr<RowStream> stream)
    : m_stream(std::move(stream))
{
    // Without a stream the cache has no columns and holds only the rows appended here.
    if (!m_stream)
        return;
    m_names = m_stream->columnNames();
    for (int i = 0; i < m_names.size(); ++i)
        m_kinds.append(m_stream->columnKind(i));
}

RowCache::~RowCache() = default;

int RowCache::totalCount()
{
    // Held rows count the added ones and leave out the taken ones: 500 fetched, 3 appended and 1
    // taken give 502, and with 1000 left in the stream the answer is 1502.
    if (!m_stream)
        return heldCount();
    return heldCount() + m_stream->remainingCount();
}

bool RowCache::totalCountKnown() const
{
    return !m_stream || m_stream->knownRemainingCount() >= 0;
}

int RowCache::nextChunk(int chunk)
{
    if (!m_stream || chunk <= 0)
        return 0;
    // buffer() answers every waiting row, which can be more than chunk, so the answer is capped:
    // 250 waiting with chunk 100 gives 100, and 40 left gives 40.
    return qMin(chunk, m_stream->buffer(chunk));
}

int RowCache::fetchMore(int chunk)
{
    if (!canFetchMore() || chunk <= 0)
        return 0;
    QList<QByteArray> rows;
    const int got = m_stream->fetch(chunk, rows);
    if (got > 0) {
        // With no added rows the chunk goes on the end; otherwise blanks are opened at m_fetched
        // and filled. Example: with 100 fetched and 2 added, 50 new rows take 100..149 and the
        // added rows move to 150 and 151.
        if (m_fetched == m_rows.size()) {
            m_rows.append(std::move(rows));
        } else {
            m_rows.insert(m_fetched, got, QByteArray());
            std::move(rows.begin(), rows.end(), m_rows.begin() + m_fetched);
        }
        m_fetched += got;
    }
    return got;
}

void RowCache::fetchUpTo(int row, int chunk)
{
    // The loop also stops when a fetch brings nothing, so it cannot spin on a stream that gives no
    // rows but is not at its end.
    while (row >= m_fetched && canFetchMore() && fetchMore(chunk) > 0) {
    }
}

bool RowCache::readAhead(int rows)
{
    return m_stream && m_stream->readAhead(rows);
}

void RowCache::setRow(int row, const QVariantList& values)
{
    m_changed = true;
    QByteArray packed = packRow(values);
    // The old row's share leaves the sums before the new row's share joins, so the tracked sums
    // stay totals over the whole list.
    addToSums(m_rows.at(row), -1);
    addToSums(packed, 1);
    m_rows[row] = std::move(packed);
}

int RowCache::appendRow(const QVariantList& values)
{
    m_changed = true;
    QByteArray packed = packRow(values);
    addToSums(packed, 1);
    m_rows.append(std::move(packed));
    return int(m_rows.size()) - 1;
}

QVariantList RowCache::takeRow(int row)
{
    m_changed = true;
    const QByteArray packed = m_rows.takeAt(row);
    addToSums(packed, -1);
    // Added rows sit at or past m_fetched, so only removing a fetched row moves the point where
    // later chunks are inserted.
    if (row < m_fetched)
        --m_fetched;
    return unpackRow(packed);
}

void RowCache::trackSums(const QList<int>& columns)
{
    // Each call starts over, and columns out of range or named twice are skipped.
    m_sums.clear();
    m_sumsTracked = true;
    QStringList expressions;
    QList<int> wanted;
    for (int column : columns) {
        if (column < 0 || column >= m_names.size() || m_sums.contains(column))
            continue;
        m_sums.insert(column, 0);
        wanted.append(column);
        expressions.append(QStringLiteral("SUM(%1)").arg(m_names.at(column)));
    }
    if (wanted.isEmpty())
        return;
    // While nothing was changed here, the snapshot's sums are the list's;
    // otherwise the rows held plus those still to come are summed.
    if (m_stream && m_stream->holdsSnapshot() && !m_changed) {
        const QVariantList totals = m_stream->aggregate(expressions);
        for (int i = 0; i < wanted.size(); ++i)
            m_sums[wanted.at(i)] = totals.value(i).toDouble();
        return;
    }
    // Reads every remaining row into the stream's waiting rows, so the loops below cover the whole
    // list. Later fetches only move rows that were already summed, so they need not touch the
    // sums.
    if (m_stream && m_stream->holdsSnapshot())
        m_stream->buffer(std::numeric_limits<int>::max());
    auto add = [&](const QByteArray& packed) {
        for (int column : wanted)
            m_sums[column] += packedValue(packed, column).toDouble();
    };
    for (const QByteArray& packed : m_rows)
        add(packed);
    if (m_stream)
        for (const QByteArray& packed : m_stream->waitingRows())
            add(packed);
}

void RowCache::addToSums(const QByteArray& packed, double sign)
{
    // sign is 1 or -1. Only tracked columns change, so nothing happens before trackSums().
    for (auto it = m_sums.begin(); it != m_sums.end(); ++it)
        it.value() += sign * packedValue(packed, it.key()).toDouble();
}

} // namespace qz
