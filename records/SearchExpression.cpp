/*
 * Turns one chosen column, relation and typed value into a condition for the search statement, and
 * decides which columns, value editors and relations a search offers. Column metadata drives every
 * choice. findKind "D", "B" and "DT" select date, choice and date-as-text handling, and dataKind
 * "N" marks a number column whose value goes in unquoted. Checks run in the order the person fills
 * the boxes, and the first failure comes back as a refusal that names the control to focus.
 */
#include "records/SearchExpression.h"

#include "common/DateText.h"
#include "common/NumberText.h"
#include "data/SqlQuoting.h"

namespace qz {

namespace {

bool isLike(const TFindConnectTypeName& relation)
{
    // Case-insensitive, so "like" and "LIKE" count as well.
    return relation.connectType.compare(QLatin1String("Like"), Qt::CaseInsensitive) == 0;
}

bool isNumberColumn(const TFieldsData& field)
{
    return field.dataKind == QLatin1String("N");
}

QString quoted(const QString& value)
{
    return QLatin1Char('\'') + sqlText(value) + QLatin1Char('\'');
}

// A date column compared as one number yyyymmdd, so that "equal" means the
// same day whatever the column holds beside the date.
QString dateNumberExpression(const QString& column, const QString& op, const QDate& date)
{
    // Example: 2000-08-08 gives 2000*10000 + 8*100 + 8 = 20000808. With op "=" the text compares
    // the same year*10000 + month*100 + day sum taken from the column against 20000808.
    const int number = date.year() * 10000 + date.month() * 100 + date.day();
    return QStringLiteral("(10000 * EXTRACT(YEAR FROM ") + column + QStringLiteral(")")
           + QStringLiteral(" +100 * EXTRACT(Month FROM ") + column + QStringLiteral("))")
           + QStringLiteral(" + EXTRACT(DAY FROM ") + column + QStringLiteral(")") + QLatin1Char(' ') + op
           + QLatin1Char(' ') + QString::number(number);
}

SearchExpressionResult refused(const QString& message, SearchControl focus)
{
    // The expression stays empty whenever there is a refusal.
    return {QString(), SearchRefusal{message, focus}};
}

} // namespace

TFindConnectNamearray defaultFindRelations()
{
    // Like comes first. For a column that cannot use it, the other relations each move up one
    // place in the relation box, so a relation index means something different there.
    return {
        {QStringLiteral("Like"), QStringLiteral("相似")},
        {QStringLiteral("="), QStringLiteral("等于")},
        {QStringLiteral("<>"), QStringLiteral("不等于")},
        {QStringLiteral("<="), QStringLiteral("小于等于")},
        {QStringLiteral(">="), QStringLiteral("大于等于")},
    };
}

TFieldsDataArray searchableFields(const TFieldsDataArray& fields)
{
    TFieldsDataArray offered;
    // A column missing either its caption or its find type is skipped, and the order of the rest
    // is kept.
    for (const TFieldsData& field : fields)
        if (!field.caption.isEmpty() && !field.findKind.isEmpty())
            offered.append(field);
    return offered;
}

SearchValueSetup searchValueSetup(const TFieldsData& field)
{
    SearchValueSetup setup;
    // Set from dataKind first; the "D" and "B" branches then override it.
    setup.numbersOnly = isNumberColumn(field);
    // A date search uses the picker and no Like, even on a number column.
    if (field.findKind == QLatin1String("D")) {
        setup.editor = SearchValueEditor::Date;
        setup.picksDate = true;
        setup.numbersOnly = false;
        setup.offersLike = false;
    } else if (field.findKind == QLatin1String("B")) {
        setup.editor = SearchValueEditor::Choice;
        setup.numbersOnly = false;
        setup.offersLike = false;
        // Blank items are dropped but the others keep their spaces. Example: "a; ;b" gives the
        // choices "a" and "b".
        for (const QString& item : field.pickList.split(QLatin1Char(';')))
            if (!item.trimmed().isEmpty())
                setup.choices.append(item);
    } else {
        // "DT" gets the date box without its picker, because picksDate stays false. Every other
        // find type gets the text box, with Like offered unless the column holds numbers.
        setup.editor = field.findKind == QLatin1String("DT") ? SearchValueEditor::Date : SearchValueEditor::Text;
        setup.offersLike = !setup.numbersOnly;
    }
    return setup;
}

TFindConnectNamearray offeredRelations(const TFindConnectNamearray& relations, const TFieldsData& field)
{
    // When Like is not offered, every relation whose operator is Like, in any case, is removed and
    // the order of the rest is kept.
    if (searchValueSetup(field).offersLike)
        return relations;
    TFindConnectNamearray offered;
    for (const TFindConnectTypeName& relation : relations)
        if (!isLike(relation))
            offered.append(relation);
    return offered;
}

QString searchColumnName(const TFieldsData& field)
{
    // Example: prefix "t" and field "name" give "t.name"; an empty prefix gives just "name".
    return field.tablePrefix.isEmpty() ? field.fieldName : field.tablePrefix + QLatin1Char('.') + field.fieldName;
}

SearchExpressionResult buildSearchExpression(const TFieldsData* field, const TFindConnectTypeName* relation,
                                             const QString& value)
{
    if (!field)
        return refused(QStringLiteral("必须有一个查找字段"), SearchControl::FieldBox);
    if (!relation)
        return refused(QStringLiteral("必须有一个查找关系"), SearchControl::RelationBox);
    const bool dateSearch = field->findKind == QLatin1String("D");
    const QString trimmed = value.trimmed();
    // A value of spaces only counts as empty.
    if (trimmed.isEmpty())
        return refused(dateSearch ? QStringLiteral("必须有一个查找的日期") : QStringLiteral("必须有一个查找的值"),
                       SearchControl::ValueBox);

    const QString column = searchColumnName(*field);
    const QString& op = relation->connectType;
    if (dateSearch) {
        // Only a text of exactly 10 characters is read as a date. "2000-8-8", with 8 characters,
        // is refused without being read.
        const std::optional<QDate> date = trimmed.size() == 10 ? readStoredDate(trimmed) : std::nullopt;
        if (!date)
            return refused(QStringLiteral("错误的日期格式,正确的日期格式如2000年8月8日是:“2000-08-08”"),
                           SearchControl::ValueBox);
        // The day-number comparison is used only when the column's data kind is also a date.
        // Otherwise the value, as typed and untrimmed, is compared as quoted text.
        if (field->dataKind == QLatin1String("D"))
            return {dateNumberExpression(column, op, *date), std::nullopt};
        return {column + QLatin1Char(' ') + op + QLatin1Char(' ') + quoted(value), std::nullopt};
    }
    // A number column needs a numeric value even for Like. Choice columns are exempt and fall
    // through to the quoted comparison.
    if (isNumberColumn(*field) && field->findKind != QLatin1String("B")) {
        // The number stands unquoted: only a text that reads as one may go in.
        const std::optional<QString> number = typedNumberLiteral(value);
        if (!number)
            return refused(QStringLiteral("查找值必须是数字"), SearchControl::ValueBox);
        // For Like, the check above still applies, but the pattern below is built from the raw
        // value and not from the number literal.
        if (!isLike(*relation))
            return {column + QLatin1Char(' ') + op + QLatin1Char(' ') + *number, std::nullopt};
    }
    if (isLike(*relation))
        return {column + QLatin1Char(' ') + op + QStringLiteral(" '%") + sqlText(value) + QStringLiteral("%'"),
                std::nullopt};
    return {column + QLatin1Char(' ') + op + QLatin1Char(' ') + quoted(value), std::nullopt};
}

} // namespace qz
