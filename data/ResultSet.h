#pragma once

#include "data/SchemaDescription.h"

#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

namespace qz {

class DataSetRegistry;

// A value as the database gave it, typed by its column's declared kind as below.
QVariant typedColumnValue(const QVariant& raw, std::optional<ColumnKind> kind);

// Anything a connection must be able to end before a backup or repair
// touches the file: result sets and row streams.
class OpenDataSet {
public:
    virtual ~OpenDataSet() = default;
    virtual void close() = 0;
};

// Where a result set's rows come from: a statement of the backend, read
// forward. Destroying it lets the statement go.
class ResultCursor {
public:
    virtual ~ResultCursor() = default;
    // Appends the next row's values, typed by their columns; false past the last row.
    virtual bool next(QList<QVariant>& values) = 0;
};

// Rows read by one statement, walked like a table: first, next, prior, last,
// with end and beginning flags. Values are typed by the columns' declared
// kinds, not by what SQLite happened to store: a text column always gives a
// text ("" for an empty value), a date a QDate or null, a number a double or null.
// The statement is read forward only as far as the walk has gone, and the
// rows read are held here; once it has given its last row it is let go, so
// that its connection can run the same statement again.
class ResultSet final : public OpenDataSet {
public:
    // The statement has run; `names` and `kinds` describe its columns.
    ResultSet(std::unique_ptr<ResultCursor> cursor, QStringList names, QList<std::optional<ColumnKind>> kinds,
              std::shared_ptr<DataSetRegistry> registry);
    ~ResultSet() override;
    ResultSet(const ResultSet&) = delete;
    ResultSet& operator=(const ResultSet&) = delete;

    bool isActive() const { return m_active; }
    void close() override;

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

    std::unique_ptr<ResultCursor> m_cursor; // null once every row has been read
    QList<QVariant> m_values;               // rows read so far, one after the other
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

// The open result sets and row streams of one connection, so that the
// connection can end them all before a backup or repair touches the file.
class DataSetRegistry {
public:
    void add(OpenDataSet* set) { m_sets.append(set); }
    void remove(OpenDataSet* set) { m_sets.removeAll(set); }
    void closeAll();
    int openCount() const { return int(m_sets.size()); }

private:
    QList<OpenDataSet*> m_sets;
};

} // namespace qz
