#pragma once

#include "data/QZQueryUnit.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace qz {


// The rows a lookup list shows: one field of every row of a query, in row
// order. The list follows the query's current record and moves it when the
// person chooses an entry. The query is not owned.
class LookupListSource : public QObject {
    Q_OBJECT

public:
    explicit LookupListSource(QObject* parent = nullptr);

    void setSource(TQZQuery* query, const QString& keyField, const QString& listField);
    TQZQuery* query() const { return m_query; }
    QString keyField() const { return m_keyField; }
    QString listField() const { return m_listField; }

    // The list field of every row; the query's rows are all read first.
    QStringList items() const;
    // The current record's row, -1 without one.
    int currentRow() const;
    QString currentKey() const;
    // Moves the query to `row`; false when it could not move there.
    bool choose(int row);

signals:
    // The rows changed: the list must be filled again.
    void listChanged();
    // The query moved to another record.
    void currentChanged(int row);

private:
    void connectQuery();

    QPointer<TQZQuery> m_query;
    QString m_keyField;
    QString m_listField;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace qz
