/*
 * Adapts a TQZQuery to Qt's table model interface by turning the query's reset, fetch, insert,
 * remove and change signals into the matching begin and end model notifications, so views stay in
 * step without watching the query themselves. A column list maps each view column to a query field
 * index and is rebuilt at construction and on every reset. Cells are read straight from the query,
 * and doubles are rounded by the field's rule when that rule gives decimals. Rows arrive in chunks
 * of kChunk through canFetchMore and fetchMore, while totalRowCount and footerText report figures
 * the query has without reading rows.
 */
#include "data/QZQueryModel.h"

#include "common/QZNumberUnit.h"
#include "data/QZQueryUnit.h"

namespace qz {

QZQueryModel::QZQueryModel(TQZQuery* query, QObject* parent)
    : QAbstractTableModel(parent)
    , m_query(query)
{
    rebuildColumns();
    // The query must emit aboutToReset before wasReset. Columns are rebuilt only between
    // beginResetModel and endResetModel, so a view never sees a column list that is out of step
    // with the model.
    connect(query, &TQZQuery::aboutToReset, this, [this] { beginResetModel(); });
    connect(query, &TQZQuery::wasReset, this, [this] {
        rebuildColumns();
        endResetModel();
        emit footersChanged();
    });
    // rowsAboutToBeFetched carries the range about to be appended and rowsFetched closes it, so
    // the two together bracket one insertion.
    connect(query, &TQZQuery::rowsAboutToBeFetched, this,
            [this](int first, int last) { beginInsertRows({}, first, last); });
    connect(query, &TQZQuery::rowsFetched, this, [this] { endInsertRows(); });
    connect(query, &TQZQuery::rowAboutToBeInserted, this, [this](int row) { beginInsertRows({}, row, row); });
    connect(query, &TQZQuery::rowInserted, this, [this] {
        endInsertRows();
        emit footersChanged();
    });
    connect(query, &TQZQuery::rowAboutToBeRemoved, this, [this](int row) { beginRemoveRows({}, row, row); });
    connect(query, &TQZQuery::rowRemoved, this, [this] {
        endRemoveRows();
        emit footersChanged();
    });
    // A negative row means there is no current record and is ignored. The whole row is marked
    // changed because any of its fields may have moved.
    connect(query, &TQZQuery::rowChanged, this, [this](int row) {
        if (row >= 0 && !m_columns.isEmpty())
            emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
    });
    connect(query, &TQZQuery::footersChanged, this, &QZQueryModel::footersChanged);
}

QZQueryModel::~QZQueryModel() = default;

void QZQueryModel::rebuildColumns()
{
    // Only visible fields are kept, in the query's display order, so a hidden field shifts later
    // columns left. fieldOfColumn and data both map through this list.
    m_columns.clear();
    if (!m_query)
        return;
    for (int field : m_query->displayOrder())
        if (m_query->field(field).visible)
            m_columns.append(field);
}

int QZQueryModel::columnOfField(const QString& fieldName) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_query->field(m_columns.at(i)).name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int QZQueryModel::totalRowCount() const
{
    return m_query ? m_query->recordCount() : 0;
}

QString QZQueryModel::footerText(int column) const
{
    const int field = fieldOfColumn(column);
    return field < 0 ? QString() : m_query->footerText(m_query->field(field).name);
}

int QZQueryModel::rowCount(const QModelIndex& parent) const
{
    // Counts only the rows the query already holds, not recordCount, which is what lets views
    // fetch more rows lazily.
    return parent.isValid() || !m_query ? 0 : m_query->heldRowCount();
}

int QZQueryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QString QZQueryModel::cellText(int row, int field) const
{
    const QVariant value = m_query->rowValue(row, field);
    // Rounding applies only to double values that have a rule for the field, matched
    // case-insensitively, with non-empty decimals. The first such rule wins, so for a rule with
    // decimals "2" the value 2.345 goes to RoundText with 2 and that rule's roundRule.
    if (value.typeId() == QMetaType::Double) {
        const QString& name = m_query->field(field).name;
        for (const TFieldsData& rule : m_query->fieldRules())
            if (rule.fieldName.compare(name, Qt::CaseInsensitive) == 0 && !rule.decimals.isEmpty())
                return RoundText(rule.decimals.toInt(), rule.roundRule, value.toDouble());
    }
    return TQZQuery::displayText(value);
}

QVariant QZQueryModel::data(const QModelIndex& index, int role) const
{
    if (!m_query || !index.isValid() || index.column() >= m_columns.size())
        return {};
    const int field = m_columns.at(index.column());
    // Detached from a query that closed or reopened, the columns may be stale.
    if (field >= m_query->fieldCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return cellText(index.row(), field);
    case Qt::TextAlignmentRole: {
        const auto kind = m_query->field(field).kind;
        if (kind == ColumnKind::Number || kind == ColumnKind::Integer)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    default:
        return {};
    }
}

QVariant QZQueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || !m_query)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    const int field = fieldOfColumn(section);
    return field < 0 || field >= m_query->fieldCount() ? QVariant() : QVariant(m_query->field(field).displayLabel);
}

bool QZQueryModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_query && m_query->canFetchMore();
}

void QZQueryModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    // The query's fetchMore emits the rows signals that bracket the insertion of the new rows.
    m_query->fetchMore(kChunk);
}

} // namespace qz
