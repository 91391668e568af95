#pragma once

#include "data/RowStream.h"

namespace qz {

// What every row stream does alike: rows read ahead wait in a list and are
// handed out in order; the stream's own part is reading more of them.
class ReadAheadRowStream : public RowStream {
public:
    int knownRemainingCount() const override
    {
        if (m_closed)
            return 0;
        return m_total < 0 ? -1 : m_total - m_handedOut;
    }
    int buffer(int count) override
    {
        while (m_waiting.size() < count && readMore(count - int(m_waiting.size()))) {
        }
        return int(m_waiting.size());
    }
    int fetch(int count, QList<PackedRowRef>& rows) override
    {
        const int got = qMin(buffer(count), count);
        if (got <= 0)
            return 0;
        // All of them to an empty list move without a copy.
        if (got == m_waiting.size() && rows.isEmpty()) {
            rows = std::move(m_waiting);
            m_waiting = {};
        } else {
            rows.append(m_waiting.mid(0, got));
            m_waiting.remove(0, got);
        }
        m_handedOut += got;
        return got;
    }
    bool readAhead(int rows) override
    {
        buffer(int(m_waiting.size()) + rows);
        return holdsSnapshot();
    }
    const QList<PackedRowRef>& waitingRows() const override { return m_waiting; }

protected:
    // Reads at least one more row (up to about `wanted`) into m_waiting;
    // false once the rows have ended.
    virtual bool readMore(int wanted) = 0;

    QList<PackedRowRef> m_waiting; // read, not yet handed out
    int m_total = -1;              // all rows of the statement, once known
    int m_handedOut = 0;
    bool m_closed = false;
};

} // namespace qz
