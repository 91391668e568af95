#include "data/QZCheckRules.h"

#include "common/MessageRoutines.h"
#include "common/AppErrors.h"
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

QDate parsedDate(const QString& text)
{
    const QString t = text.trimmed();
    for (const QString& format : {QStringLiteral("yyyy-M-d"), QStringLiteral("yyyy/M/d"), QStringLiteral("yyyyMMdd"),
                                  QStringLiteral("yyyy.M.d")}) {
        const QDate date = QDate::fromString(t, format);
        if (date.isValid())
            return date;
    }
    return {};
}

QString partTerm(const TCheckFieldsData& part, const QString& value)
{
    const QString kind = part.dataKind.trimmed().toUpper();
    if (kind == QLatin1String("N")) {
        bool ok = false;
        const double number = value.trimmed().toDouble(&ok);
        if (ok)
            return part.columnName + QStringLiteral("=") + plainNumberText(number);
    } else if (kind == QLatin1String("D")) {
        const QDate date = parsedDate(value);
        if (date.isValid())
            return part.columnName + QStringLiteral(" ='") + sqlDate(date) + QStringLiteral("'");
    }
    return part.columnName + QStringLiteral(" ='") + sqlText(value) + QStringLiteral("'");
}

[[noreturn]] void refuse(TQZQuery& query, const QString& message, QZControl* focus, const QString& fieldName)
{
    ShowWarningMessage(message);
    if (!focus)
        focus = query.controlBoundTo(fieldName);
    if (focus)
        focus->setFocus();
    throw SilentAbort();
}

void validateFields(TQZQuery& query)
{
    if (!query.fieldRules())
        return;
    for (const TFieldsData& rule : *query.fieldRules()) {
        if (!query.hasField(rule.fieldName))
            continue;
        const QString text = query.fieldText(rule.fieldName);
        const bool empty = text.trimmed().isEmpty();
        if (rule.required && empty && (!rule.focusControl || rule.focusControl->text().trimmed().isEmpty()))
            refuse(query, rule.caption + QStringLiteral("必须有一个值"), rule.focusControl, rule.fieldName);
        if (empty)
            continue;
        const QString kind = rule.dataKind.trimmed().toUpper();
        if (kind == QLatin1String("N")) {
            bool ok = false;
            text.trimmed().toDouble(&ok);
            if (!ok)
                refuse(query, rule.caption + QStringLiteral("是错误的数据"), rule.focusControl, rule.fieldName);
        } else if (kind == QLatin1String("D")) {
            const QDate date = parsedDate(text);
            if (!date.isValid())
                refuse(query, rule.caption + QStringLiteral("是错误的数据"), rule.focusControl, rule.fieldName);
            const int index = query.fieldIndex(rule.fieldName);
            if (query.field(index).kind == ColumnKind::Date)
                query.setFieldValue(rule.fieldName, date);
            else
                query.setFieldValue(rule.fieldName, date.toString(QStringLiteral("yyyy-MM-dd")));
        }
    }
}

bool partsChanged(TQZQuery& query, const TCheckData& check)
{
    if (query.isNewRecord())
        return true;
    for (const TCheckFieldsData& part : check.parts) {
        if (part.fieldName.isEmpty() || part.columnName.isEmpty() || !query.hasField(part.fieldName))
            continue;
        const QString value = part.literal.isEmpty() ? query.fieldText(part.fieldName) : part.literal;
        if (value != part.capturedValue)
            return true;
    }
    return false;
}

bool hasNumberRule(TQZQuery& query, const QString& fieldName)
{
    if (!query.insertRules())
        return false;
    for (const TInsertData& rule : *query.insertRules())
        if (rule.fieldName.compare(fieldName, Qt::CaseInsensitive) == 0 && isNumberRule(rule))
            return true;
    return false;
}

std::optional<QString> statementFor(TQZQuery& query, const TCheckData& check)
{
    return checkStatement(check, [&query](const QString& field) -> std::optional<QString> {
        if (!query.hasField(field))
            return std::nullopt;
        return query.fieldText(field);
    });
}

void fillFromRow(TQZQuery& query, ResultSet& row, const QString& fillList)
{
    const QStringList names = fillList.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (int i = 0; i < names.size() && i < row.columnCount(); ++i)
        query.setFieldValue(names.at(i).trimmed(), row.value(i));
}

void runCheck(TQZQuery& query, const TCheckData& check)
{
    std::optional<QString> sql = statementFor(query, check);
    if (!sql)
        return;
    if (check.mustBeAbsent && !partsChanged(query, check))
        return;
    try {
        auto found = OpenSql(query.database(), *sql);
        bool failed = check.mustBeAbsent == !found->isEmpty();
        if (failed && check.mustBeAbsent && !check.noRenumbering && hasNumberRule(query, check.fieldName)) {
            found.reset();
            query.RegenerateNumber(check.fieldName);
            sql = statementFor(query, check);
            if (!sql)
                return;
            found = OpenSql(query.database(), *sql);
            failed = !found->isEmpty();
        }
        if (failed) {
            if (!check.warningOnly)
                refuse(query, check.message, check.focusControl, check.fieldName);
            if (*sql != query.lastAcceptedWarning()) {
                if (!AskQuestion(check.message))
                    throw SilentAbort();
                query.setLastAcceptedWarning(*sql);
            }
            return;
        }
        if (!check.mustBeAbsent)
            fillFromRow(query, *found, check.fillList);
    } catch (const DatabaseError&) {
        ShowWarningMessage(QStringLiteral("数据库操作过程发生错误"));
        throw SilentAbort();
    }
}

} // namespace

std::optional<QString> checkStatement(const TCheckData& check,
                                      const std::function<std::optional<QString>(const QString&)>& valueOf)
{
    QStringList terms;
    for (const TCheckFieldsData& part : check.parts) {
        if (part.fieldName.isEmpty() || part.columnName.isEmpty())
            continue;
        const std::optional<QString> fieldValue = valueOf(part.fieldName);
        if (!fieldValue)
            continue;
        const QString value = part.literal.isEmpty() ? *fieldValue : part.literal;
        if (value.isEmpty() && check.skipWhenEmpty)
            return std::nullopt;
        terms.append(partTerm(part, value));
    }
    return check.selectText + terms.join(QStringLiteral(" and ")) + check.extraCondition;
}

void validateRecord(TQZQuery& query)
{
    validateFields(query);
    if (!query.checkRules())
        return;
    for (const TCheckData& check : *query.checkRules()) {
        if (check.selectText.isEmpty() || !query.hasField(check.fieldName))
            continue;
        runCheck(query, check);
    }
}

} // namespace qz
