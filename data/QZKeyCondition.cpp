#include "data/QZKeyCondition.h"

#include "common/DateText.h"
#include "common/NumberText.h"
#include "data/SqlQuoting.h"

#include <QDate>
#include <QRegularExpression>

namespace qz {

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || (c >= QLatin1Char('\t') && c <= QLatin1Char('\r'));
}

// Upper case, each run of blanks and line breaks one blank. Every save
// reads the key again, so this is a plain loop rather than a pattern.
QString normalised(const QString& sql)
{
    QString text = sql.toUpper();
    QChar* out = text.data();
    qsizetype length = 0;
    bool blank = false;
    for (const QChar c : std::as_const(text)) {
        if (isBlank(c)) {
            blank = true;
            continue;
        }
        if (blank)
            out[length++] = QLatin1Char(' ');
        blank = false;
        out[length++] = c;
    }
    if (blank)
        out[length++] = QLatin1Char(' ');
    text.truncate(length);
    return text;
}

// A column written as one plain name can give its name to a parameter.
bool isPlainName(const QString& column)
{
    if (column.isEmpty() || column.at(0).isDigit())
        return false;
    for (QChar c : column)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_') || c.unicode() >= 0x80))
            return false;
    return true;
}

bool isEmptyValue(const QVariant& value)
{
    return value.isNull() || (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty());
}

struct KeyTerm {
    QString text;
    // The value the text compares with, as the statement would read it;
    // empty when the term has no such value (IS NULL, text kept as written).
    std::optional<QVariant> value;
};

KeyTerm keyTerm(const QString& column, const KeyValue& key)
{
    const QVariant& value = key.value;
    const ColumnKind kind = key.kind.value_or(ColumnKind::Text);
    const bool dateOrNumber = kind == ColumnKind::Date || kind == ColumnKind::Number || kind == ColumnKind::Integer;
    // An empty date or number is stored as NULL. A typed null number reads
    // as 0, so emptiness is decided before the value is read.
    if (dateOrNumber && isEmptyValue(value))
        return {column + QStringLiteral(" IS NULL"), std::nullopt};
    if (kind == ColumnKind::Date) {
        const std::optional<QDate> date = value.typeId() == QMetaType::QDate
            ? std::optional<QDate>(value.toDate())
            : readStoredDate(QStringView(value.toString()).trimmed());
        if (date && date->isValid())
            return {column + QStringLiteral(" ='") + sqlDate(*date) + QStringLiteral("'"), QVariant(storedDate(*date))};
    } else if (kind == ColumnKind::Number || kind == ColumnKind::Integer) {
        bool ok = false;
        const double number = value.toString().trimmed().toDouble(&ok);
        if (ok) {
            const QString written = plainNumberText(number);
            return {column + QStringLiteral(" =") + written, QVariant(written.toDouble())};
        }
    }
    if (value.isNull() && kind != ColumnKind::Text)
        return {column + QStringLiteral(" IS NULL"), std::nullopt};
    QString text = value.toString();
    if (text.isNull())
        text = QLatin1String(""); // a null text would bind as NULL, the literal is ''
    const QString term = column + QStringLiteral(" ='") + sqlText(text) + QStringLiteral("'");
    if (kind != ColumnKind::Text)
        return {term, std::nullopt};
    return {term, QVariant(text)};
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

KeyCondition keyConditionOf(const QStringList& columns, const std::function<KeyValue(const QString&)>& valueOf)
{
    KeyCondition condition;
    QStringList texts;
    QStringList bound;
    for (const QString& column : columns) {
        KeyTerm term = keyTerm(column, valueOf(column));
        if (term.value && isPlainName(column)) {
            const QString name = QStringLiteral("OLD_") + column;
            bound.append(column + QStringLiteral(" = :") + name);
            condition.params.insert(name, *term.value);
        } else {
            bound.append(term.text);
        }
        texts.append(std::move(term.text));
    }
    condition.text = texts.join(QStringLiteral(" AND "));
    condition.bound = bound.join(QStringLiteral(" AND "));
    return condition;
}

QString keyCondition(const QStringList& columns, const std::function<KeyValue(const QString&)>& valueOf)
{
    return keyConditionOf(columns, valueOf).text;
}

} // namespace qz
