#pragma once

#include "data/SchemaDescription.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

namespace qz {

class DataSetRegistry;

// A value as SQLite gave it, typed by its column's declared kind as below.
QVariant typedColumnValue(const QVariant& raw, std::optional<ColumnKind> kind);

// Rows read by one statement, walked like a table: first, next, prior, last,
// with end and beginning flags. Values are typed by the columns' declared
// kinds, not by what SQLite happened to store: a text column always gives a
// text ("" for an empty value), a date a QDate or null, a number a double or null.
// The query is read forward only as far as the walk has gone, and the rows
// read are held here; once it has given its last row the query is let go,
// so that its connection can run the same statement again.
class ResultSet {
public:
    // The query has run; `names` and `kinds` describe its columns.
    ResultSet(std::shared_ptr<QSqlQuery> query, QStringList names, QList<std::optional<ColumnKind>> kinds,
              std::shared_ptr<DataSetRegistry> registry);
    ~ResultSet();
    ResultSet(const ResultSet&) = delete;
    ResultSet& operator=(const ResultSet&) = delete;

    bool isActive() const { return m_active; }
    void close();

    bool first();
    bool next();
    bool prior();
    bool last();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    int count();
    bool isEmpty();
    int recordNumber() const; // 0-based position of the current row, -1 without one

    int columnCount() const { return m_names.size(); }
    const QStringList& columnNames() const { return m_names; }
    QString columnName(int column) const { return m_names.value(column); }
    int columnIndex(const QString& name) const; // raises DatabaseError for an unknown name
    int findColumn(const QString& name) const;  // -1 for an unknown name
    std::optional<ColumnKind> columnKind(int column) const;

    QVariant value(int column) const;
    QVariant value(const QString& name) const { return value(columnIndex(name)); }
    bool isNull(int column) const;
    // The value as shown: dates "yyyy-mm-dd", numbers without trailing zeros.
    QString text(int column) const;
    QString text(const QString& name) const { return text(columnIndex(name)); }

private:
    void requireActive() const;
    void requireRow() const;
    bool readTo(int row);
    void readAll();
    void releaseQuery();

    std::shared_ptr<QSqlQuery> m_query; // null once every row has been read
    QList<QVariant> m_values;           // rows read so far, one after the other
    int m_rowsRead = 0;
    int m_row = -1;                     // the current row, -1 without one
    QStringList m_names;
    QList<std::optional<ColumnKind>> m_kinds;
    std::shared_ptr<DataSetRegistry> m_registry;
    bool m_active = true;
    bool m_eof = true;
    bool m_bof = true;
    int m_count = -1;
};

// The open result sets of one connection, so that the connection can close
// them all before a backup or repair touches the file.
class DataSetRegistry {
public:
    void add(ResultSet* set) { m_sets.append(set); }
    void remove(ResultSet* set) { m_sets.removeAll(set); }
    void closeAll();
    int openCount() const { return int(m_sets.size()); }

private:
    QList<ResultSet*> m_sets;
};

} // namespace qz
