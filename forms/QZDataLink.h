#pragma once

#include "data/QZDataSourceUnit.h"
#include "data/QZQueryUnit.h"
#include "data/SchemaDescription.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

namespace qz {


// Binds a box to one field of the query behind a data source: tells the box
// when to show the field afresh and writes the box's text back into it.
class QZDataLink : public QObject {
    Q_OBJECT

public:
    explicit QZDataLink(QObject* parent = nullptr);

    void setDataSource(TQZDataSource* source);
    TQZDataSource* dataSource() const { return m_source; }
    TQZQuery* query() const;
    void setDataField(const QString& field) { m_field = field; emit dataChanged(); }
    const QString& dataField() const { return m_field; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool readOnly() const { return m_readOnly; }

    // Whether the query is open on a row and has the field.
    bool isBound() const;
    // The field's value as shown; empty when unbound.
    QString fieldText() const;
    std::optional<ColumnKind> fieldKind() const;
    // The record is being edited and the link may write.
    bool canModify() const;
    // Writes a typed text into the field, converted by its kind: an empty
    // text is an empty value. A number or date that cannot be read raises
    // ConvertError and leaves the field as it was.
    void updateRecord(const QString& text);

signals:
    // The field's value or the record changed: the box shows fieldText() again.
    void dataChanged();

private:
    void attach(TQZQuery* query);

    QPointer<TQZDataSource> m_source;
    QPointer<TQZQuery> m_query;
    QString m_field;
    bool m_readOnly = false;
    bool m_writing = false;
};

// The value a typed text gives a field of the given kind (see updateRecord);
// a short year in a date falls in the window around `currentYear`.
QVariant fieldValueFromText(std::optional<ColumnKind> kind, const QString& text, int currentYear);

} // namespace qz
