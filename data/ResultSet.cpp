/*
 * Turns a forward-only cursor into a data set that can be walked to the first, next, prior and
 * last row. Rows are pulled from the cursor only as far as the navigation, the count or the
 * emptiness check needs. Their values sit in one flat list, where a cell is found by row times
 * column count plus column. A set joins its registry when it has one and leaves it on close, so
 * DataSetRegistry::closeAll can close every set still open. typedColumnValue converts raw cells by
 * column kind, and text formats them for display.
 */
#include "data/ResultSet.h"

#include "common/DateText.h"
#include "common/NumberText.h"
#include "data/DatabaseError.h"

#include <QDate>

#include <limits>

namespace qz {

ResultSet::ResultSet(std::unique_ptr<ResultCursor> cursor, QStringList names, QList<std::optional<ColumnKind>> kinds,
                     std::shared_ptr<DataSetRegistry> registry)
    : m_cursor(std::move(cursor))
    , m_names(std::move(names))
    , m_kinds(std::move(kinds))
    , m_registry(std::move(registry))
{
    // Kinds are padded or cut to the column count; a padded entry holds no kind, and its column's
    // values are then used without conversion.
    m_kinds.resize(m_names.size());
    if (m_registry)
        m_registry->add(this);
    // The set opens on its first row, or empty with both bof and eof set.
    first();
}

ResultSet::~ResultSet()
{
    close();
}

void ResultSet::close()
{
    // Closing twice does nothing, so the destructor may call it after an explicit close.
    if (!m_active)
        return;
    m_active = false;
    m_eof = m_bof = true;
    m_row = -1;
    m_cursor.reset();
    m_values = {};
    if (m_registry)
        m_registry->remove(this);
}

bool ResultSet::readTo(int row)
{
    // Once the cursor is released, nothing more is read. Example: after 3 rows and the end,
    // readTo(5) is false and readTo(2) is true.
    while (m_rowsRead <= row && m_cursor) {
        if (!m_cursor->next(m_values)) {
            // A statement let go holds no lock and may run again for someone else.
            m_cursor.reset();
            break;
        }
        ++m_rowsRead;
    }
    return row < m_rowsRead;
}

void ResultSet::readAll()
{
    // The loop stops once row + 1 rows are read; max() - 1 keeps that count within int.
    readTo(std::numeric_limits<int>::max() - 1);
}

void ResultSet::requireActive() const
{
    if (!m_active)
        throw DatabaseError(QStringLiteral("数据集已关闭，不能进行此操作"));
}

void ResultSet::requireRow() const
{
    requireActive();
    if (m_row < 0)
        throw DatabaseError(QStringLiteral("数据集中没有当前记录"));
}

bool ResultSet::first()
{
    requireActive();
    const bool found = readTo(0);
    // On an empty set the row is -1, and bof and eof are both true.
    m_row = found ? 0 : -1;
    m_bof = true;
    m_eof = !found;
    return found;
}

bool ResultSet::next()
{
    requireActive();
    // Once at the end, next reads nothing further.
    if (m_eof)
        return false;
    if (readTo(m_row + 1)) {
        ++m_row;
        m_bof = false;
        return true;
    }
    // Past the last row the data set stays on the last row, flagged at its end.
    m_eof = true;
    return false;
}

bool ResultSet::prior()
{
    requireActive();
    if (m_row > 0) {
        --m_row;
        m_eof = false;
        return true;
    }
    // At the first row, or with none, prior stays put and sets bof. It answers false even though a
    // row is current.
    const bool found = readTo(0);
    m_row = found ? 0 : -1;
    m_bof = true;
    m_eof = !found;
    return false;
}

bool ResultSet::last()
{
    requireActive();
    readAll();
    const bool found = m_rowsRead > 0;
    // With no rows, m_row becomes -1 and both flags are set.
    m_row = m_rowsRead - 1;
    m_eof = true;
    m_bof = !found;
    return found;
}

int ResultSet::count()
{
    requireActive();
    // A negative m_count means not yet counted; the total is kept, and counting leaves the current
    // row where it was.
    if (m_count < 0) {
        readAll();
        m_count = m_rowsRead;
    }
    return m_count;
}

bool ResultSet::isEmpty()
{
    // The first row answers it; counting would read them all.
    requireActive();
    return !readTo(0);
}

int ResultSet::recordNumber() const
{
    // A closed set answers -1 without raising.
    return m_active ? m_row : -1;
}

int ResultSet::findColumn(const QString& name) const
{
    // When names repeat, regardless of case, the first match wins.
    for (int i = 0; i < m_names.size(); ++i)
        if (m_names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int ResultSet::columnIndex(const QString& name) const
{
    const int i = findColumn(name);
    if (i < 0)
        throw DatabaseError(QStringLiteral("找不到字段 '%1'").arg(name));
    return i;
}

std::optional<ColumnKind> ResultSet::columnKind(int column) const
{
    // QList::value answers an empty optional for an index out of range.
    return m_kinds.value(column);
}

bool ResultSet::isNull(int column) const
{
    return value(column).isNull();
}

QVariant ResultSet::value(int column) const
{
    requireRow();
    if (column < 0 || column >= m_names.size())
        throw DatabaseError(QStringLiteral("字段序号 %1 超出范围").arg(column));
    // Example: with 4 columns, row 2, column 1 is cell 9.
    return m_values.at(m_row * m_names.size() + column);
}

QVariant typedColumnValue(const QVariant& raw, std::optional<ColumnKind> kind)
{
    if (!kind)
        return raw;
    // Most cells are texts already: hand them on without a copy.
    if (*kind == ColumnKind::Text)
        return raw.typeId() == QMetaType::QString && !raw.isNull() ? raw
                                                                   : QVariant(raw.isNull() ? QString() : raw.toString());
    // Null or empty text becomes a typed null for dates and numbers rather than 0: "" as Number
    // gives a null double, while "3.5" gives 3.5.
    const bool empty = raw.isNull()
                       || (raw.typeId() == QMetaType::QString && static_cast<const QString*>(raw.constData())->isEmpty());
    switch (*kind) {
    case ColumnKind::Text:
        break;
    case ColumnKind::Date: {
        if (empty)
            return QVariant(QMetaType::fromType<QDate>());
        const std::optional<QDate> date = readStoredDate(raw.toString());
        // Text that does not read as a date is kept as it came.
        return date ? QVariant(*date) : raw;
    }
    case ColumnKind::Number:
        return empty ? QVariant(QMetaType::fromType<double>()) : QVariant(raw.toDouble());
    case ColumnKind::Integer:
        return empty ? QVariant(QMetaType::fromType<qlonglong>()) : QVariant(raw.toLongLong());
    case ColumnKind::Blob:
        // A null blob becomes an empty byte array, not a null value.
        return raw.isNull() ? QByteArray() : raw.toByteArray();
    }
    return raw;
}

QString ResultSet::text(int column) const
{
    const QVariant v = value(column);
    // Null cells give empty text whatever their type.
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::Double:
    case QMetaType::Float:
        return plainNumberText(v.toDouble());
    default:
        return v.toString();
    }
}

void DataSetRegistry::closeAll()
{
    // Closing removes a set from the list; take a copy first.
    const QList<OpenDataSet*> sets = m_sets;
    for (OpenDataSet* set : sets)
        set->close();
}

} // namespace qz
