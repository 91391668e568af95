#pragma once

#include "data/DialectTranslator.h"
#include "data/PostgresSupport.h"
#include "data/ReadAheadRowStream.h"

#include <memory>

namespace qz {

// A row stream on a server connection of its own, inside one read-only
// REPEATABLE READ transaction: the rows, the count and the sums all see the
// database as it was when the stream opened. Rows come through a cursor a
// chunk at a time; once the last is read the transaction ends and the
// connection closes.
class PostgresRowStream final : public ReadAheadRowStream {
public:
    // `values` are the statement's '$n' values in order.
    PostgresRowStream(const QString& address, const TranslatedStatement& statement, const QVariantList& values,
                      std::shared_ptr<DataSetRegistry> registry = {});
    ~PostgresRowStream() override;

    int remainingCount() override;
    bool atEnd() const override { return m_waiting.isEmpty() && !m_cursorOpen; }
    QVariantList aggregate(const QStringList& expressions) override;
    bool holdsSnapshot() const override { return m_connection != nullptr; }
    void close() override;

private:
    bool readMore(int wanted) override;
    bool readChunk(int rows);
    void letGo();

    PgConnection m_connection; // null once every row is read
    bool m_cursorOpen = false;
    QString m_sql;
    QVariantList m_values;
    std::shared_ptr<DataSetRegistry> m_registry;
    PackedRowWriter m_row;
    int m_read = 0;
};

} // namespace qz
