#pragma once

#include "data/DialectTranslator.h"
#include "data/RowStream.h"

struct sqlite3;
struct sqlite3_stmt;

namespace qz {

class PackedRowWriter;

// A row stream on a read-only connection of its own: SQLite keeps one read
// snapshot per connection, so each stream needs its own to stay stable. It
// talks to SQLite directly: walking a long list cell by cell through the
// Qt driver costs more than the walk itself.
class SqliteRowStream final : public RowStream {
public:
    // `values` are the statement's '?' values in order.
    SqliteRowStream(const QString& databaseFile, const TranslatedStatement& statement,
                    const QVariantList& values, int busyTimeoutMs);
    ~SqliteRowStream() override;

    const QStringList& columnNames() const override { return m_names; }
    std::optional<ColumnKind> columnKind(int column) const override { return m_kinds.value(column); }
    int totalCount() const override { return m_total; }
    bool atEnd() const override { return m_atEnd; }
    int fetch(int count, QList<QByteArray>& rows) override;
    QVariantList aggregate(const QStringList& expressions) override;
    void close() override;

private:
    sqlite3_stmt* prepared(const QString& sql) const;
    void packCell(PackedRowWriter& row, int column) const;
    [[noreturn]] void raise(const QString& context) const;

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_rows = nullptr;
    QString m_sql;
    QVariantList m_values;
    QStringList m_names;
    QList<std::optional<ColumnKind>> m_kinds;
    int m_total = 0;
    bool m_atEnd = true;
};

} // namespace qz
