/*
 * Fills a column of the record being inserted from an insert rule, chosen by the rule's kind
 * letter, trimmed and upper-cased. A writes the rule's text, L a yes/no flag, T the prefix plus
 * the clock's time, and B a value from the rule's source. C, Y, M and D write a counter:
 * counterStatement reads the largest stored value, FetchText runs it, and nextCounter advances it,
 * placed after the prefix and date part. A failing rule shows a warning and answers false.
 */
#include "data/QZInsertRules.h"
#include "common/SharedWords.h"

#include "common/MessageRoutines.h"
#include "common/Clock.h"
#include "data/QZQueryUnit.h"
#include "data/SqlQuoting.h"
#include "data/SqlRoutines.h"

namespace qz {

namespace {

QString kindOf(const TInsertData& rule)
{
    return rule.kind.trimmed().toUpper();
}

QString substring(const QString& column, const QString& from, const QString& length)
{
    return QStringLiteral("SubString(") + column + QStringLiteral(" FROM ") + from + QStringLiteral(" FOR ")
           + length;
}

int datePartLength(const QString& kind)
{
    if (kind == QLatin1String("Y"))
        return 4;
    if (kind == QLatin1String("M"))
        return 6;
    if (kind == QLatin1String("D"))
        return 8;
    return 0;
}

// Besides warning, it has the query abandon its new record, so an empty A or L rule stops the
// insert.
bool failEmpty(TQZQuery& query, const TInsertData& rule)
{
    ShowWarningMessage(rule.caption + QStringLiteral("字段需插入的值是空的"));
    query.abandonNewRecord();
    return false;
}

bool applyCounter(TQZQuery& query, const TInsertData& rule, const QString& kind)
{
    // A rule whose column the query lacks is skipped and counts as done, not as failed.
    if (!query.hasField(rule.fieldName))
        return true;
    if (query.tableName().isEmpty()) {
        ShowWarningMessage(query.name() + QStringLiteral("必须有一个表名"));
        return false;
    }
    const QueryFormValues& values = query.formValues();
    QString datePart;
    // The date part comes from the form's values: Y takes the first four characters of yearMonth,
    // M all of it, and D dayDate, which must not be empty. C uses none, so its date part stays
    // empty.
    if (kind == QLatin1String("Y"))
        datePart = values.yearMonth.left(4);
    else if (kind == QLatin1String("M"))
        datePart = values.yearMonth;
    else if (kind == QLatin1String("D")) {
        if (values.dayDate.isEmpty()) {
            ShowWarningMessage(QStringLiteral("没有Day值"));
            return false;
        }
        datePart = values.dayDate;
    }
    const QString largest = FetchText(query.database(), counterStatement(rule, query.tableName(), datePart));
    // A C rule of width 0 is a plain number. For example, a largest value of "41" gives 42, and an
    // empty text reads as 0, giving 1.
    if (kind == QLatin1String("C") && rule.width == 0) {
        query.setFieldValue(rule.fieldName, qlonglong(largest.trimmed().toDouble()) + 1);
        return true;
    }
    // The rule's width covers the date part and the counter, not the prefix. For example, an M
    // rule of width 10 leaves 10 - 6 = 4 counter digits.
    const int digits = rule.width - datePartLength(kind);
    query.setFieldValue(rule.fieldName, rule.prefix + datePart + nextCounter(largest, digits));
    return true;
}

} // namespace

bool isNumberRule(const TInsertData& rule)
{
    const QString kind = kindOf(rule);
    return kind == QLatin1String("T") || kind == QLatin1String("C") || kind == QLatin1String("Y")
           || kind == QLatin1String("M") || kind == QLatin1String("D");
}

QString counterStatement(const TInsertData& rule, const QString& tableName, const QString& datePart)
{
    const QString kind = kindOf(rule);
    const QString& column = rule.fieldName;
    const QString width = QString::number(rule.width);
    const int p = int(rule.prefix.size());
    const int d = datePartLength(kind);
    QString sql;
    // Four shapes. C of width 0 takes MAX of the whole column. Without a date part, `width`
    // characters after the prefix are read, filtered on the prefix if there is one. With a date
    // part and no prefix, the characters after the date are read, filtered on the date. Otherwise
    // both the prefix and the date part are filtered.
    if (kind == QLatin1String("C") && rule.width == 0) {
        sql = QStringLiteral("SELECT MAX(") + column + QStringLiteral(") From ") + tableName;
    } else if (d == 0) {
        sql = QStringLiteral("SELECT MAX(") + substring(column, QString::number(p + 1), width) + QStringLiteral(")) From ")
              + tableName;
        if (p > 0)
            sql += QStringLiteral(" WHERE ") + substring(column, QStringLiteral("1"), QString::number(p))
                   + QStringLiteral(") = '") + sqlText(rule.prefix) + QStringLiteral("'");
    } else if (p == 0) {
        // The year-month length has always been written with a trailing blank.
        const QString length = kind == QLatin1String("M") ? QStringLiteral("6 ") : QString::number(d);
        sql = QStringLiteral("SELECT MAX(") + substring(column, QString::number(d + 1), width) + QStringLiteral(")) From ")
              + tableName + QStringLiteral(" WHERE ") + substring(column, QStringLiteral("1"), length)
              + QStringLiteral(")= '") + sqlText(datePart) + QStringLiteral("'");
    } else {
        sql = QStringLiteral("SELECT MAX(") + substring(column, QString::number(p + d + 1), width)
              + QStringLiteral(")) From ") + tableName + QStringLiteral(" WHERE ")
              + substring(column, QString::number(p + 1), QString::number(d)) + QStringLiteral(")= '")
              + sqlText(datePart) + QStringLiteral("' AND  ") + substring(column, QStringLiteral("1"), QString::number(p))
              + QStringLiteral(") = '") + sqlText(rule.prefix) + QStringLiteral("'");
    }
    // A WHERE already present is found by plain text search; the extra condition then joins with
    // AND, otherwise it starts the WHERE.
    if (!rule.extraCondition.isEmpty())
        sql += (sql.contains(QLatin1String("WHERE")) ? QStringLiteral(" AND ") : QStringLiteral(" WHERE "))
               + rule.extraCondition;
    return sql;
}

QString nextCounter(const QString& largest, int digits)
{
    // With no room for digits the counter is empty, so only the prefix and date part are written.
    if (digits <= 0)
        return {};
    // Example with digits 4: "0042" gives 43, written "0043"; "12" pads to "1200" and gives
    // "1201"; "9999" gives 10000, cut to "0000".
    const QString padded = (largest.trimmed() + QStringLiteral("000000000")).left(digits);
    // A counter part that is no number counts as 0, as an empty one does.
    const qulonglong next = padded.toULongLong() + 1;
    return QString::number(next).rightJustified(digits, QLatin1Char('0')).right(digits);
}

bool applyInsertRule(TQZQuery& query, const TInsertData& rule)
{
    const QString kind = kindOf(rule);
    if (kind == QLatin1String("A")) {
        if (rule.value.isEmpty())
            return failEmpty(query, rule);
        query.setFieldValue(rule.fieldName, rule.value);
    } else if (kind == QLatin1String("L")) {
        if (rule.value.isEmpty())
            return failEmpty(query, rule);
        // Only text equal to kYesText stores true; any other non-empty text stores false.
        query.setFieldValue(rule.fieldName, rule.value == kYesText);
    } else if (kind == QLatin1String("T")) {
        query.setFieldValue(rule.fieldName, rule.prefix + clockNow().toString(QStringLiteral("yyMMddHHmmss")));
    } else if (kind == QLatin1String("B")) {
        // A B rule without a source writes nothing and still succeeds.
        if (rule.source)
            query.setFieldValue(rule.fieldName, rule.source->fieldValue(rule.value));
    } else if (isNumberRule(rule)) {
        return applyCounter(query, rule, kind);
    }
    return true;
}

} // namespace qz
