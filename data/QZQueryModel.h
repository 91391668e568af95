#pragma once

#include <QAbstractTableModel>
#include <QPointer>

namespace qz {

class TQZQuery;

// A table model over a TQZQuery for grids: one column per visible field in
// display order, rows brought in a chunk at a time through canFetchMore and
// fetchMore. The exact number of rows and the footers come from the query
// without reading the rows.
class QZQueryModel : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int kChunk = 256;

    explicit QZQueryModel(TQZQuery* query, QObject* parent = nullptr);
    ~QZQueryModel() override;

    TQZQuery* query() const { return m_query; }
    // The field shown in a column; -1 for none.
    int fieldOfColumn(int column) const { return m_columns.value(column, -1); }
    int columnOfField(const QString& fieldName) const;
    int totalRowCount() const;
    QString footerText(int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

signals:
    void footersChanged();

private:
    void rebuildColumns();
    QString cellText(int row, int field) const;

    QPointer<TQZQuery> m_query;
    QList<int> m_columns;
};

} // namespace qz
