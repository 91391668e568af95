#pragma once

#include "exchange/SheetData.h"

#include <QAbstractTableModel>

namespace qz {

// A read worksheet as a grid shows it: its column names as titles, each
// cell's text read from the sheet when the grid draws it.
class SheetTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit SheetTableModel(QObject* parent = nullptr);

    void setSheet(const SheetData* sheet);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const SheetData* m_sheet = nullptr;
};

} // namespace qz
