#pragma once

#include "data/DialectTranslator.h"
#include "data/RowStream.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <memory>

namespace qz {

// A row stream on a read-only connection of its own: SQLite keeps one read
// snapshot per connection, so each stream needs its own to stay stable.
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
    int fetch(int count, QList<QVariantList>& rows) override;
    QVariantList aggregate(const QStringList& expressions) override;
    void close() override;

private:
    QSqlQuery prepared(const QString& sql) const;
    [[noreturn]] void raise(const QSqlQuery& query, const QString& context) const;

    QString m_connectionName;
    QSqlDatabase m_db;
    std::unique_ptr<QSqlQuery> m_query;
    QString m_sql;
    QVariantList m_values;
    QStringList m_names;
    QList<std::optional<ColumnKind>> m_kinds;
    int m_total = 0;
    bool m_atEnd = true;
};

} // namespace qz
