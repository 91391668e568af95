#include "data/QZKeyCondition.h"

#include "common/NumberText.h"
#include "data/SqlQuoting.h"

#include <QDate>
#include <QRegularExpression>

namespace qz {

namespace {

QString normalised(const QString& sql)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QString text = sql.toUpper();
    text.replace(blanks, QStringLiteral(" "));
    return text;
}

QString keyTerm(const QString& column, const KeyValue& key)
{
    const QVariant& value = key.value;
    const ColumnKind kind = key.kind.value_or(ColumnKind::Text);
    if (kind == ColumnKind::Date) {
        QDate date = value.typeId() == QMetaType::QDate ? value.toDate()
                                                        : QDate::fromString(value.toString().trimmed(), Qt::ISODate);
        if (date.isValid())
            return column + QStringLiteral(" ='") + sqlDate(date) + QStringLiteral("'");
    } else if (kind == ColumnKind::Number || kind == ColumnKind::Integer) {
        bool ok = false;
        const double number = value.toString().trimmed().toDouble(&ok);
        if (ok)
            return column + QStringLiteral(" =") + plainNumberText(number);
    }
    if (value.isNull() && kind != ColumnKind::Text)
        return column + QStringLiteral(" IS NULL");
    return column + QStringLiteral(" ='") + sqlText(value.toString()) + QStringLiteral("'");
}

} // namespace

QStringList keyColumnsOf(const QString& modifySql)
{
    const QString text = normalised(modifySql);
    const int where = text.indexOf(QLatin1String(" WHERE "));
    if (where < 0)
        return {};
    static const QRegularExpression joins(QStringLiteral(" (AND|OR) "));
    QStringList columns;
    const QStringList terms = text.mid(where + 7).split(joins, Qt::SkipEmptyParts);
    for (QString term : terms) {
        const int equals = term.indexOf(QLatin1Char('='));
        QString column = (equals >= 0 ? term.left(equals) : term).trimmed();
        column.remove(QLatin1Char('(')).remove(QLatin1Char(')'));
        column = column.trimmed();
        if (!column.isEmpty())
            columns.append(column);
    }
    return columns;
}

QString keyCondition(const QStringList& columns, const std::function<KeyValue(const QString&)>& valueOf)
{
    QStringList terms;
    for (const QString& column : columns)
        terms.append(keyTerm(column, valueOf(column)));
    return terms.join(QStringLiteral(" AND "));
}

} // namespace qz
