/*
 * Builds the insert, edit and uniqueness rule records that windows apply to each table, so kinds,
 * widths, prefixes and audit columns are defined once. Small helpers fill a TInsertData or
 * TCheckData record. The public functions combine them, and the client rules start from the audit
 * rules so CREATE_NAME and CREATE_DATE come first.
 */
#include "data/NumberingRules.h"
#include "common/SharedWords.h"

#include "data/SqlQuoting.h"

namespace qz {

namespace {

// Every "T" rule here uses this width. Prefixes such as "A" or "BX" are passed separately from it.
constexpr int kStampWidth = 12; // yymmddhhnnss

// A kind "A" rule puts the given value into the column as it is, and the caption repeats the
// column name.
TInsertData constantRule(const QString& column, const QString& value)
{
    TInsertData rule;
    rule.fieldName = column;
    rule.caption = column;
    rule.kind = QStringLiteral("A");
    rule.value = value;
    return rule;
}

// Any other TInsertData fields keep their defaults. The extraCondition narrows which rows a
// counter rule counts over.
TInsertData numberRule(const QString& column, const QString& kind, int width, const QString& prefix = {},
                       const QString& extraCondition = {})
{
    TInsertData rule;
    rule.fieldName = column;
    rule.caption = column;
    rule.kind = kind;
    rule.width = width;
    rule.prefix = prefix;
    rule.extraCondition = extraCondition;
    return rule;
}

// Documents and pictures are counted per shipment record.
QString ofClientRecord(const QString& clientRecordId)
{
    // The id goes through sqlText before it is placed between the quotes. The leading space lets
    // the text follow other SQL, so "X" yields " CLIENT_RECORD_ID = 'X'".
    return QStringLiteral(" CLIENT_RECORD_ID = '") + sqlText(clientRecordId) + QStringLiteral("'");
}

TCheckData uniqueTextCheck(const QString& column, const QString& selectText, const QString& message)
{
    // Only parts[0] is filled, as a character ("C") column. The selectText stops at "WHERE", so
    // the condition on the column has to be appended to it.
    TCheckData check;
    check.parts[0].fieldName = column;
    check.parts[0].columnName = column;
    check.parts[0].dataKind = QStringLiteral("C");
    check.fieldName = column;
    check.selectText = selectText;
    check.message = message;
    check.mustBeAbsent = true;
    check.alwaysRun = true;
    return check;
}

} // namespace

TInsertDataArray auditInsertRules(const QString& userName, const QString& workDate)
{
    return {constantRule(QStringLiteral("CREATE_NAME"), userName),
            constantRule(QStringLiteral("CREATE_DATE"), workDate)};
}

TEditDataArray auditEditRules(const QString& userName, const QString& workDate)
{
    // The entries are brace-initialised in TEditData field order, and the middle member is left
    // empty.
    return {{QStringLiteral("EDIT_NAME"), {}, userName}, {QStringLiteral("EDIT_DATE"), {}, workDate}};
}

TInsertDataArray clientInsertRules(const QString& userName, const QString& workDate, bool autoOrderNumber)
{
    // Starting from the audit rules keeps CREATE_NAME and CREATE_DATE first. The order of the
    // appends is the order in which the rules apply.
    TInsertDataArray rules = auditInsertRules(userName, workDate);
    rules.append(constantRule(QStringLiteral("CLIENT_ORDER_DATE"), workDate));
    rules.append(numberRule(QStringLiteral("CLIENT_RECORD_ID"), QStringLiteral("T"), kStampWidth));
    rules.append(constantRule(QStringLiteral("STATUS"), kNotPrintedText));
    rules.append(constantRule(QStringLiteral("CLIENT_POSTCODE_WIDTH"), QStringLiteral("3")));
    // The year-month rule is appended last, and only while automatic order numbers are on.
    if (autoOrderNumber)
        rules.append(numberRule(QStringLiteral("CLIENT_ORDER_ID"), QStringLiteral("M"), 10));
    return rules;
}

TCheckDataArray clientCheckRules(bool checkOrderNumber, const QString& orderNumberCaption)
{
    TCheckDataArray checks{uniqueTextCheck(QStringLiteral("CLIENT_RECORD_ID"),
                                           QStringLiteral("SELECT CLIENT_RECORD_ID FROM QZ_CLIENT_TABLE WHERE "),
                                           QStringLiteral("纪录编号重复"))};
    if (checkOrderNumber) {
        // The message is the configured caption followed by "重复", so it names the order number as
        // the user sees it.
        TCheckData order = uniqueTextCheck(QStringLiteral("CLIENT_ORDER_ID"),
                                           QStringLiteral("SELECT CLIENT_ORDER_ID FROM QZ_CLIENT_TABLE WHERE "),
                                           orderNumberCaption + QStringLiteral("重复"));
        // Order numbers may still be typed later; an empty one is not a duplicate.
        order.skipWhenEmpty = true;
        checks.append(order);
    }
    return checks;
}

TInsertData fileRecordIdRule()
{
    // This uses the same stamp width as the client record. Prefix "A" keeps document ids apart
    // from picture ids, which use "B".
    return numberRule(QStringLiteral("FILE_RECORD_ID"), QStringLiteral("T"), kStampWidth, QStringLiteral("A"));
}

TInsertData fileOrderRule(const QString& clientRecordId)
{
    // A counter with width 0 and the shipment condition, so each shipment record numbers its own
    // documents.
    return numberRule(QStringLiteral("FILE_ORDER"), QStringLiteral("C"), 0, {}, ofClientRecord(clientRecordId));
}

TInsertData pictureRecordIdRule()
{
    return numberRule(QStringLiteral("PICTURE_RECORD_ID"), QStringLiteral("T"), kStampWidth, QStringLiteral("B"));
}

TInsertData pictureOrderRule(const QString& clientRecordId)
{
    return numberRule(QStringLiteral("PICTURE_ORDER"), QStringLiteral("C"), 0, {}, ofClientRecord(clientRecordId));
}

TInsertData fastIdRule()
{
    return numberRule(QStringLiteral("FAST_ID"), QStringLiteral("T"), kStampWidth);
}

TInsertData fastFieldRecordIdRule()
{
    return numberRule(QStringLiteral("FIELD_RECORD_ID"), QStringLiteral("T"), kStampWidth);
}

TInsertData printIdRule()
{
    return numberRule(QStringLiteral("PRINT_ID"), QStringLiteral("T"), kStampWidth, QStringLiteral("BX"));
}

TInsertData companyIdRule()
{
    // Unlike the per-shipment counters, which pass 0, this counter has an explicit width of 6.
    return numberRule(QStringLiteral("COMPANY_ID"), QStringLiteral("C"), 6);
}

} // namespace qz
