/*
 * Validates a query's current record before it is saved. validateFields first checks each
 * described field for presence and for number or date form, and writes readable dates back in
 * stored form. Then each check rule runs as a lookup. buildCheck reads the part values once and
 * builds two conditions: one with the values written into the text, which identifies an accepted
 * warning, and one with named parameters, which is what actually runs. A check fails when it finds
 * rows it must not, or finds none where one must exist. A clash on a generated number is retried
 * once with a fresh number. Every refusal shows a message, moves focus and ends in SilentAbort.
 */
#include "data/QZCheckRules.h"

#include "common/MessageRoutines.h"
#include "common/AppErrors.h"
#include "common/Clock.h"
#include "common/DateText.h"
#include "common/NumberText.h"
#include "data/DatabaseError.h"
#include "data/QZControl.h"
#include "data/QZInsertRules.h"
#include "data/QZQueryUnit.h"
#include "data/SqlQuoting.h"
#include "data/SqlRoutines.h"

#include <QDate>

namespace qz {

namespace {

// A date column's value is already a date; text is read as typed.
std::optional<QDate> dateOf(const QVariant& value, const YearOf& currentYear)
{
    // An invalid date value gives nullopt instead of being read as text. Only the text path calls
    // currentYear, and so only that path reads the clock.
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().isValid() ? std::optional<QDate>(value.toDate()) : std::nullopt;
    return readTypedDate(TQZQuery::displayText(value), currentYear());
}

QString partTerm(const TCheckFieldsData& part, const QVariant& value, const YearOf& currentYear)
{
    const QString kind = part.dataKind.trimmed().toUpper();
    const QString text = TQZQuery::displayText(value);
    // A number whose text does not parse, or a date that cannot be read, falls through and is
    // compared as quoted text.
    if (kind == QLatin1String("N")) {
        bool ok = false;
        const double number = text.trimmed().toDouble(&ok);
        if (ok)
            return part.columnName + QStringLiteral("=") + plainNumberText(number);
    } else if (kind == QLatin1String("D")) {
        if (const std::optional<QDate> date = dateOf(value, currentYear))
            return part.columnName + QStringLiteral(" ='") + sqlDate(*date) + QStringLiteral("'");
    }
    return part.columnName + QStringLiteral(" ='") + sqlText(text) + QStringLiteral("'");
}

// The same term with its value bound under the column's own name, so the
// engine types it by the column and the statement text never changes: the
// connection keeps it prepared. A column met twice is bound the second time
// under its OLD_ name; any further time it is written into the text.
QString boundTerm(const TCheckFieldsData& part, const QVariant& value, const YearOf& currentYear,
                  QVariantMap& params)
{
    // Parameters are keyed by the trimmed column name. Example: three parts on CODE give ":CODE",
    // then ":OLD_CODE", then a term whose value partTerm writes into the text.
    QString name = part.columnName.trimmed();
    if (params.contains(name))
        name = QStringLiteral("OLD_") + name;
    if (params.contains(name))
        return partTerm(part, value, currentYear);
    const QString kind = part.dataKind.trimmed().toUpper();
    const QString text = TQZQuery::displayText(value);
    QVariant bound = text;
    if (kind == QLatin1String("N")) {
        bool ok = false;
        const double number = text.trimmed().toDouble(&ok);
        // Readable values are bound in the column's form, as a double or a QDate, so the engine
        // types them. Unreadable values are bound as text.
        if (ok)
            bound = number;
    } else if (kind == QLatin1String("D")) {
        if (const std::optional<QDate> date = dateOf(value, currentYear))
            bound = *date;
    }
    params.insert(name, bound);
    return part.columnName + QStringLiteral(" = :") + name;
}

[[noreturn]] void refuse(TQZQuery& query, const QString& message, QZControl* focus, const QString& fieldName)
{
    ShowWarningMessage(message);
    // Without a focus control, the control bound to the field, if any, receives focus.
    if (!focus)
        focus = query.controlBoundTo(fieldName);
    if (focus)
        focus->setFocus();
    throw SilentAbort();
}

void validateFields(TQZQuery& query, const YearOf& currentYear)
{
    for (const TFieldsData& rule : query.fieldRules()) {
        if (!query.hasField(rule.fieldName))
            continue;
        const QString text = query.fieldText(rule.fieldName);
        const bool empty = text.trimmed().isEmpty();
        // A required field also passes when its focus control shows text, even if the field itself
        // is still empty.
        if (rule.required && empty && (!rule.focusControl || rule.focusControl->text().trimmed().isEmpty()))
            refuse(query, rule.caption + QStringLiteral("必须有一个值"), rule.focusControl.get(), rule.fieldName);
        if (empty)
            continue;
        const QString kind = rule.dataKind.trimmed().toUpper();
        if (kind == QLatin1String("N")) {
            bool ok = false;
            text.trimmed().toDouble(&ok);
            if (!ok)
                refuse(query, rule.caption + QStringLiteral("是错误的数据"), rule.focusControl.get(), rule.fieldName);
        } else if (kind == QLatin1String("D")) {
            const std::optional<QDate> date = dateOf(query.fieldValue(rule.fieldName), currentYear);
            if (!date)
                refuse(query, rule.caption + QStringLiteral("是错误的数据"), rule.focusControl.get(), rule.fieldName);
            // The read date is written back as a QDate for a date column and as stored text
            // otherwise. The checks that follow, and the save, then see the read value.
            const int index = query.fieldIndex(rule.fieldName);
            if (query.field(index).kind == ColumnKind::Date)
                query.setFieldValue(rule.fieldName, *date);
            else
                query.setFieldValue(rule.fieldName, storedDate(*date));
        }
    }
}

bool partsChanged(const TQZQuery& query, int checkIndex)
{
    // A new record has no captured values, so every part counts as changed.
    if (query.isNewRecord())
        return true;
    const TCheckData& check = query.checkRules().at(checkIndex);
    for (int p = 0; p < kCheckPartCount; ++p) {
        const TCheckFieldsData& part = check.parts.at(std::size_t(p));
        if (part.fieldName.isEmpty() || part.columnName.isEmpty() || !query.hasField(part.fieldName))
            continue;
        // A literal part compares its literal. When every part still equals its captured value,
        // runCheck skips a must-be-absent check.
        const QString value = part.literal.isEmpty() ? query.fieldText(part.fieldName) : part.literal;
        if (value != query.capturedCheckValue(checkIndex, p))
            return true;
    }
    return false;
}

bool hasNumberRule(const TQZQuery& query, const QString& fieldName)
{
    for (const TInsertData& rule : query.insertRules())
        if (rule.fieldName.compare(fieldName, Qt::CaseInsensitive) == 0 && isNumberRule(rule))
            return true;
    return false;
}

// A check's statement twice over from one reading of its values: as text,
// which is what an accepted warning is compared with, and with its values
// bound, which is what runs and stays prepared.
struct CheckStatements {
    QString text;
    QString bound;
    QVariantMap params;
};

using ValueOf = std::function<std::optional<QVariant>(const QString&)>;

std::optional<CheckStatements> buildCheck(const TCheckData& check, const ValueOf& valueOf, const YearOf& currentYear)
{
    CheckStatements statements;
    QStringList terms, boundTerms;
    for (const TCheckFieldsData& part : check.parts) {
        // Parts without a field or column, or whose field the query lacks, add no term. A literal
        // replaces the field's value, but the field must still exist.
        if (part.fieldName.isEmpty() || part.columnName.isEmpty())
            continue;
        const std::optional<QVariant> fieldValue = valueOf(part.fieldName);
        if (!fieldValue)
            continue;
        const QVariant value = part.literal.isEmpty() ? *fieldValue : QVariant(part.literal);
        // A single empty part with skip-when-empty set skips the whole check.
        if (check.skipWhenEmpty && TQZQuery::displayText(value).isEmpty())
            return std::nullopt;
        terms.append(partTerm(part, value, currentYear));
        boundTerms.append(boundTerm(part, value, currentYear, statements.params));
    }
    // With no terms, the statement is the select text followed directly by the extra condition.
    statements.text = check.selectText + terms.join(QStringLiteral(" and ")) + check.extraCondition;
    statements.bound = check.selectText + boundTerms.join(QStringLiteral(" and ")) + check.extraCondition;
    return statements;
}

std::optional<CheckStatements> checkOf(const TQZQuery& query, const TCheckData& check, const YearOf& currentYear)
{
    return buildCheck(
        check,
        [&query](const QString& field) -> std::optional<QVariant> {
            if (!query.hasField(field))
                return std::nullopt;
            return query.fieldValue(field);
        },
        currentYear);
}

std::unique_ptr<ResultSet> openCheck(const TQZQuery& query, const CheckStatements& statements)
{
    return query.database().openQuery(statements.bound, statements.params);
}

void fillFromRow(TQZQuery& query, ResultSet& row, const QString& fillList)
{
    const QStringList names = fillList.split(QLatin1Char(','), Qt::SkipEmptyParts);
    // Fill names map to result columns by position. Names beyond the row's column count are
    // ignored.
    for (int i = 0; i < names.size() && i < row.columnCount(); ++i)
        query.setFieldValue(names.at(i).trimmed(), row.value(i));
}

void runCheck(TQZQuery& query, int checkIndex, const YearOf& currentYear)
{
    // A copy: renumbering below may run the form's handlers.
    const TCheckData check = query.checkRules().at(checkIndex);
    std::optional<CheckStatements> statements = checkOf(query, check, currentYear);
    if (!statements)
        return;
    if (check.mustBeAbsent && !partsChanged(query, checkIndex))
        return;
    try {
        auto found = openCheck(query, *statements);
        // A must-be-absent check fails when any row is found; a must-exist check fails when none
        // is.
        bool failed = check.mustBeAbsent == !found->isEmpty();
        if (failed && check.mustBeAbsent && !check.noRenumbering && hasNumberRule(query, check.fieldName)) {
            // The first result is released before RegenerateNumber. The statements are rebuilt
            // afterwards because the field now holds a new value.
            found.reset();
            query.RegenerateNumber(check.fieldName);
            statements = checkOf(query, check, currentYear);
            if (!statements)
                return;
            found = openCheck(query, *statements);
            failed = !found->isEmpty();
            // Another seat took the new number too, just now: the save,
            // holding the table, works out one that is free.
            if (failed && query.holdsGeneratedCounter(check.fieldName))
                failed = false;
        }
        if (failed) {
            if (!check.warningOnly)
                refuse(query, check.message, check.focusControl.get(), check.fieldName);
            // A warning is asked once for each distinct statement text. After a yes, the same
            // values pass without asking again; a no aborts the save.
            if (statements->text != query.lastAcceptedWarning()) {
                if (!AskQuestion(check.message))
                    throw SilentAbort();
                query.setLastAcceptedWarning(statements->text);
            }
            return;
        }
        // A must-exist check that found its row copies the row's columns into the fill-list
        // fields.
        if (!check.mustBeAbsent)
            fillFromRow(query, *found, check.fillList);
    } catch (const DatabaseError&) {
        ShowWarningMessage(QStringLiteral("数据库操作过程发生错误"));
        throw SilentAbort();
    }
}

} // namespace

std::optional<QString> checkStatement(const TCheckData& check,
                                      const std::function<std::optional<QVariant>(const QString&)>& valueOf,
                                      const YearOf& currentYear)
{
    // Only the text form is returned; the bound form and its parameters are dropped.
    const std::optional<CheckStatements> statements = buildCheck(check, valueOf, currentYear);
    if (!statements)
        return std::nullopt;
    return statements->text;
}

void validateRecord(TQZQuery& query)
{
    // The clock is read only for a date typed as text, and then once.
    std::optional<int> year;
    const YearOf currentYear = [&year] {
        if (!year)
            year = clockToday().year();
        return *year;
    };
    validateFields(query, currentYear);
    // The index and size are re-read on every pass, because runCheck may run form handlers and so
    // works on its own copy of the rule.
    for (int i = 0; i < query.checkRules().size(); ++i) {
        const TCheckData& check = query.checkRules().at(i);
        // Checks with no select text, or whose field the query lacks, are skipped.
        if (check.selectText.isEmpty() || !query.hasField(check.fieldName))
            continue;
        runCheck(query, i, currentYear);
    }
}

} // namespace qz
