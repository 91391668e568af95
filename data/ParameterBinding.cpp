/*
 * Turns a statement's named parameters into the values bound to its placeholders, shaped as each
 * column stores them. boundValues walks the translated statement's placeholder names in order,
 * maps each to a column through parameterColumnName and the standard schema, finds its value with
 * parameterValue, and reshapes that value with storedParameterValue by the column's kind. Date and
 * number columns go through helpers that treat a null variant or blank text as empty and answer a
 * typed null for it.
 */
#include "data/ParameterBinding.h"

#include "common/Clock.h"
#include "common/DateText.h"
#include "common/GbText.h"
#include "data/DialectTranslator.h"

#include <QDate>
#include <QDateTime>

namespace qz {

namespace {

bool isEmptyValue(const QVariant& value)
{
    // A string of only spaces counts as empty too, so "   " binds as NULL in a date or number
    // column.
    return value.isNull() || (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty());
}

QVariant storedDateParameter(const QVariant& value)
{
    // A null QString variant, so an empty date binds as NULL.
    if (isEmptyValue(value))
        return QVariant(QMetaType::fromType<QString>());
    if (value.typeId() == QMetaType::QDate)
        return storedDate(value.toDate());
    if (value.typeId() == QMetaType::QDateTime)
        return storedDate(value.toDateTime().date());
    // A statement's MM/DD/YYYY, or a date as a person types it.
    const QString text = value.toString().trimmed();
    // The statement's own date form is tried before the looser typed form, which is given the
    // current year from clockToday().
    if (const std::optional<QDate> date = readDialectDate(text))
        return storedDate(*date);
    if (const std::optional<QDate> date = readTypedDate(text, clockToday().year()))
        return storedDate(*date);
    // Text that reads as neither kind of date goes on trimmed, for the column guards to refuse.
    return QVariant(text);
}

QVariant storedNumber(const QVariant& value, ColumnKind kind)
{
    if (isEmptyValue(value))
        return QVariant(QMetaType::fromType<double>());
    bool ok = false;
    // Reading goes through text, so a double variant and the string " 12.50 " both give 12.5.
    const double number = value.toString().trimmed().toDouble(&ok);
    if (!ok)
        return value;
    // An Integer column keeps a whole number as an integer: "12.0" binds as 12, while "12.5" stays
    // the double 12.5.
    if (kind == ColumnKind::Integer && number == double(qlonglong(number)))
        return QVariant(qlonglong(number));
    return QVariant(number);
}

} // namespace

QString parameterColumnName(const QString& parameter)
{
    static const QLatin1String kOldPrefix("OLD_");
    // The prefix is matched in any case: "old_Amount" gives "Amount".
    return parameter.startsWith(kOldPrefix, Qt::CaseInsensitive) ? parameter.mid(kOldPrefix.size())
                                                                 : parameter;
}

QVariant storedParameterValue(const QVariant& value, const ColumnDef* column)
{
    // Without a known column the value passes unchanged.
    if (!column)
        return value;
    switch (column->kind) {
    case ColumnKind::Text: {
        QString text = value.typeId() == QMetaType::QDate ? storedDate(value.toDate())
                                                          : trimTrailingBlanks(value.toString());
        // A null QString would be bound as NULL; a text column holds '' instead.
        if (text.isNull())
            text = QLatin1String("");
        return text;
    }
    case ColumnKind::Date:
        return storedDateParameter(value);
    case ColumnKind::Number:
    case ColumnKind::Integer:
        return storedNumber(value, column->kind);
    case ColumnKind::Blob:
        // A null blob stays a typed null byte array.
        return value.isNull() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(value.toByteArray());
    }
    return value;
}

QVariant parameterValue(const QVariantMap& params, const QString& name)
{
    // An exact key wins; otherwise the first key, in the map's sorted order, that matches without
    // regard to case. No match gives an invalid QVariant, which a text column turns into '' and a
    // date or number column into NULL.
    const auto exact = params.constFind(name);
    if (exact != params.constEnd())
        return exact.value();
    for (auto it = params.constBegin(); it != params.constEnd(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    return {};
}

QVariantList boundValues(const TranslatedStatement& translated, const QVariantMap& params)
{
    const SchemaDescription& schema = SchemaDescription::standard();
    QVariantList values;
    values.reserve(translated.parameters.size());
    for (const QString& name : translated.parameters) {
        // A null column when the schema knows no such column in the statement's tables.
        const ColumnDef* column = schema.findColumn(parameterColumnName(name), translated.tables);
        values.append(storedParameterValue(parameterValue(params, name), column));
    }
    return values;
}

} // namespace qz
