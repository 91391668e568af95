#pragma once

#include "data/DialectTranslator.h"
#include "data/RowStream.h"
#include "data/SqliteSupport.h"

#include <memory>

struct sqlite3;

namespace qz {

class PackedRowWriter;

// A row stream on a read-only connection of its own: SQLite keeps one read
// snapshot per connection, so each stream needs its own to stay stable. The
// connection closes as soon as the last row is read.
class SqliteRowStream final : public RowStream {
public:
    // `values` are the statement's '?' values in order.
    SqliteRowStream(const QString& databaseFile, const TranslatedStatement& statement, const QVariantList& values,
                    int busyTimeoutMs, std::shared_ptr<DataSetRegistry> registry = {});
    ~SqliteRowStream() override;

    int knownRemainingCount() const override;
    int remainingCount() override;
    bool atEnd() const override { return m_waiting.isEmpty() && !m_rows; }
    int buffer(int count) override;
    int fetch(int count, QList<QByteArray>& rows) override;
    QVariantList aggregate(const QStringList& expressions) override;
    bool readAhead(int rows) override;
    bool holdsSnapshot() const override { return m_db != nullptr; }
    const QList<QByteArray>& waitingRows() const override { return m_waiting; }
    void close() override;

private:
    SqliteStatement prepared(const QString& sql) const;
    bool readRow();
    void letGo();
    void packCell(PackedRowWriter& row, int column) const;

    sqlite3* m_db = nullptr;
    SqliteStatement m_rows; // null once every row is read
    QString m_sql;
    QVariantList m_values;
    std::shared_ptr<DataSetRegistry> m_registry;
    QList<QByteArray> m_waiting; // read, not yet handed out
    int m_total = -1;            // all rows of the statement, once known
    int m_handedOut = 0;
    int m_read = 0;
    bool m_closed = false;
};

} // namespace qz
