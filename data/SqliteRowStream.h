#pragma once

#include "data/DialectTranslator.h"
#include "data/ReadAheadRowStream.h"
#include "data/SqliteSupport.h"

#include <memory>

struct sqlite3;

namespace qz {

// A row stream on a read-only connection of its own: SQLite keeps one read
// snapshot per connection, so each stream needs its own to stay stable. The
// connection closes as soon as the last row is read.
class SqliteRowStream final : public ReadAheadRowStream {
public:
    // `values` are the statement's '?' values in order.
    SqliteRowStream(const QString& databaseFile, const TranslatedStatement& statement, const QVariantList& values,
                    int busyTimeoutMs, std::shared_ptr<DataSetRegistry> registry = {});
    ~SqliteRowStream() override;

    int remainingCount() override;
    bool atEnd() const override { return m_waiting.isEmpty() && !m_rows; }
    QVariantList aggregate(const QStringList& expressions) override;
    bool holdsSnapshot() const override { return m_db != nullptr; }
    void close() override;

private:
    bool readMore(int wanted) override;
    SqliteStatement prepared(const QString& sql) const;
    bool readRow();
    void letGo();
    void packCell(int column);

    sqlite3* m_db = nullptr;
    SqliteStatement m_rows; // null once every row is read
    QString m_sql;
    QVariantList m_values;
    std::shared_ptr<DataSetRegistry> m_registry;
    PackedRowWriter m_row;
    int m_read = 0;
};

} // namespace qz
