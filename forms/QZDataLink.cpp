/*
 * Turns typed text into field values and links one box to one field of the query behind a data
 * source. query() asks the source for its query on every call, and attach() moves the link's
 * connections to whichever query that is, so dataChanged follows row moves, state changes, resets
 * and edits of the bound field. updateRecord converts the text with fieldValueFromText and skips
 * an unchanged value. It raises m_writing around the write so that the link's own change is not
 * sent back to the box as dataChanged.
 */
#include "forms/QZDataLink.h"

#include "common/AppErrors.h"
#include "common/Clock.h"
#include "common/DateText.h"
#include "data/QZDataSourceUnit.h"
#include "data/QZQueryUnit.h"

#include <QDate>

namespace qz {

QVariant fieldValueFromText(std::optional<ColumnKind> kind, const QString& text, int currentYear)
{
    // With no kind (no query, or no such field), or for text and blob columns, the text is
    // returned as typed: untrimmed, and an empty text stays an empty string, not a null value.
    if (!kind || *kind == ColumnKind::Text || *kind == ColumnKind::Blob)
        return text;
    // A blank or whitespace-only text gives a null value for dates and numbers, so "  " clears the
    // field.
    if (text.trimmed().isEmpty())
        return {};
    if (*kind == ColumnKind::Date) {
        const std::optional<QDate> date = readTypedDate(text, currentYear);
        if (!date)
            throw ConvertError(QStringLiteral("'%1' is not a valid date").arg(text));
        return *date;
    }
    // Every other kind is read as a number. Commas are dropped as group separators, so " 1,234.5 "
    // becomes "1234.5" and then 1234.5.
    QString plain = text.trimmed();
    plain.remove(QLatin1Char(','));
    bool ok = false;
    const double number = plain.toDouble(&ok);
    if (!ok)
        throw ConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return number;
}

QZDataLink::QZDataLink(QObject* parent)
    : QObject(parent)
{
}

void QZDataLink::setDataSource(TQZDataSource* source)
{
    m_source = source;
    attach(source ? source->dataSet() : nullptr);
    emit dataChanged();
}

TQZQuery* QZDataLink::query() const
{
    // The source may be given its query after the box was bound.
    return m_source ? m_source->dataSet() : nullptr;
}

void QZDataLink::attach(TQZQuery* query)
{
    // isBound calls attach on every check, so an unchanged query must keep its connections rather
    // than connect them again.
    if (m_query == query)
        return;
    // Drops every connection from the old query to this link before the new one is wired.
    if (m_query)
        disconnect(m_query, nullptr, this, nullptr);
    m_query = query;
    if (!query)
        return;
    const auto changed = [this] {
        if (!m_writing)
            emit dataChanged();
    };
    connect(query, &TQZQuery::currentRowChanged, this, changed);
    connect(query, &TQZQuery::stateChanged, this, changed);
    connect(query, &TQZQuery::wasReset, this, changed);
    // Edits of other fields are ignored. The field name is matched without regard to case.
    connect(query, &TQZQuery::fieldValueChanged, this, [this, changed](const QString& name) {
        if (name.compare(m_field, Qt::CaseInsensitive) == 0)
            changed();
    });
}

bool QZDataLink::isBound() const
{
    TQZQuery* q = query();
    // isBound is const but refreshes the connections, so a query that the source receives after
    // binding starts sending dataChanged.
    const_cast<QZDataLink*>(this)->attach(q);
    return q && q->isOpen() && q->recNo() >= 0 && q->hasField(m_field);
}

QString QZDataLink::fieldText() const
{
    return isBound() ? query()->fieldText(m_field) : QString();
}

std::optional<ColumnKind> QZDataLink::fieldKind() const
{
    TQZQuery* q = query();
    if (!q)
        return std::nullopt;
    const int index = q->fieldIndex(m_field);
    return index < 0 ? std::nullopt : q->field(index).kind;
}

bool QZDataLink::canModify() const
{
    return !m_readOnly && isBound() && query()->isEditing();
}

void QZDataLink::updateRecord(const QString& text)
{
    if (!canModify())
        return;
    const QVariant value = fieldValueFromText(fieldKind(), text, clockToday().year());
    // A non-null value whose shown text already equals the field's is not written: typing "12"
    // over "12" changes nothing. A null value is always written.
    if (query()->fieldText(m_field) == TQZQuery::displayText(value) && !value.isNull())
        return;
    // m_writing is cleared on both the normal and the exception path, so a failing setFieldValue
    // does not leave later changes silenced.
    m_writing = true;
    try {
        query()->setFieldValue(m_field, value);
    } catch (...) {
        m_writing = false;
        throw;
    }
    m_writing = false;
}

} // namespace qz
