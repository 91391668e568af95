/*
 * Feeds lookup widgets from a TQZQuery that is not owned. setSource swaps query and fields and
 * rewires signals, so resets and row inserts, removals or changes raise listChanged, and record
 * moves raise currentChanged. List position n is query row n throughout, which is how currentRow
 * and choose line the list up with the query.
 */
#include "forms/LookupListSource.h"

#include "data/QZQueryUnit.h"

namespace qz {

namespace {

// Lookup lists are short (users, program groups, programs): read them whole.
constexpr int kReadChunk = 500;

} // namespace

LookupListSource::LookupListSource(QObject* parent)
    : QObject(parent)
{
}

void LookupListSource::setSource(TQZQuery* query, const QString& keyField, const QString& listField)
{
    // Connections to a previous query are dropped so it no longer signals here. listChanged fires
    // even for a null query so the view empties.
    for (const QMetaObject::Connection& c : m_connections)
        disconnect(c);
    m_connections.clear();
    m_query = query;
    m_keyField = keyField;
    m_listField = listField;
    connectQuery();
    emit listChanged();
}

void LookupListSource::connectQuery()
{
    if (!m_query)
        return;
    auto changed = [this] { emit listChanged(); };
    m_connections << connect(m_query, &TQZQuery::wasReset, this, changed)
                  << connect(m_query, &TQZQuery::rowInserted, this, changed)
                  << connect(m_query, &TQZQuery::rowRemoved, this, changed)
                  << connect(m_query, &TQZQuery::rowChanged, this, changed)
                  << connect(m_query, &TQZQuery::currentRowChanged, this, [this](int row) { emit currentChanged(row); });
}

QStringList LookupListSource::items() const
{
    QStringList list;
    if (!m_query || !m_query->isOpen())
        return list;
    // Fetches in chunks of 500 until none remain, so every row index exists below.
    while (m_query->canFetchMore())
        m_query->fetchMore(kReadChunk);
    const int column = m_query->fieldIndex(m_listField);
    // An unknown list field gives an empty list.
    if (column < 0)
        return list;
    const int rows = m_query->heldRowCount();
    list.reserve(rows);
    for (int row = 0; row < rows; ++row)
        list.append(TQZQuery::displayText(m_query->rowValue(row, column)));
    return list;
}

int LookupListSource::currentRow() const
{
    return m_query && m_query->isOpen() ? m_query->recNo() : -1;
}

QString LookupListSource::currentKey() const
{
    // Empty without a current record, otherwise the key field of that record.
    return currentRow() >= 0 ? m_query->fieldText(m_keyField) : QString();
}

bool LookupListSource::choose(int row)
{
    if (!m_query || !m_query->isOpen() || row < 0)
        return false;
    // Already there: true with no move.
    if (m_query->recNo() == row)
        return true;
    return m_query->moveTo(row);
}

} // namespace qz
