#include "data/RowCache.h"

namespace qz {

RowCache::RowCache(std::unique_ptr<RowStream> stream)
    : m_stream(std::move(stream))
{
    if (!m_stream)
        return;
    m_names = m_stream->columnNames();
    for (int i = 0; i < m_names.size(); ++i)
        m_kinds.append(m_stream->columnKind(i));
    m_unfetched = m_stream->totalCount();
    // The snapshot is held only while rows remain to be read.
    if (m_unfetched == 0)
        m_stream->close();
}

RowCache::~RowCache() = default;

int RowCache::fetchMore(int chunk)
{
    if (!m_stream || m_unfetched <= 0 || chunk <= 0)
        return 0;
    QList<QByteArray> rows;
    rows.reserve(qMin(chunk, m_unfetched));
    const int got = m_stream->fetch(qMin(chunk, m_unfetched), rows);
    if (got > 0) {
        if (m_fetched == m_rows.size()) {
            m_rows.append(std::move(rows));
        } else {
            m_rows.insert(m_fetched, got, QByteArray());
            std::move(rows.begin(), rows.end(), m_rows.begin() + m_fetched);
        }
        m_fetched += got;
    }
    m_unfetched -= got;
    if (m_stream->atEnd() || got == 0) {
        // The snapshot answered fewer rows than it counted: keep the count honest.
        m_unfetched = 0;
        m_stream->close();
    }
    return got;
}

void RowCache::fetchUpTo(int row, int chunk)
{
    while (row >= m_fetched && canFetchMore() && fetchMore(chunk) > 0) {
    }
}

void RowCache::setRow(int row, const QVariantList& values)
{
    m_changed = true;
    QByteArray packed = packRow(values);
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
    if (row < m_fetched)
        --m_fetched;
    return unpackRow(packed);
}

void RowCache::trackSums(const QList<int>& columns)
{
    m_sums.clear();
    QStringList expressions;
    QList<int> wanted;
    for (int column : columns) {
        if (column < 0 || column >= m_names.size() || m_sums.contains(column))
            continue;
        m_sums.insert(column, 0);
        wanted.append(column);
        expressions.append(QStringLiteral("SUM(%1)").arg(m_names.at(column)));
    }
    // While the stream is open the database sums its snapshot, which is
    // the whole list as long as nothing was changed here (it is called at open).
    if (m_stream && m_unfetched > 0 && !m_changed && !expressions.isEmpty()) {
        const QVariantList totals = m_stream->aggregate(expressions);
        for (int i = 0; i < wanted.size(); ++i)
            m_sums[wanted.at(i)] = totals.value(i).toDouble();
        return;
    }
    for (const QByteArray& packed : m_rows)
        for (int column : wanted)
            m_sums[column] += packedValue(packed, column).toDouble();
}

void RowCache::addToSums(const QByteArray& packed, double sign)
{
    for (auto it = m_sums.begin(); it != m_sums.end(); ++it)
        it.value() += sign * packedValue(packed, it.key()).toDouble();
}

} // namespace qz
