/*
 * Builds, for tests, the insert, check and edit rule lists that a record query is handed, filled
 * from the form values and two switches. The constructor appends the inserts in a fixed order,
 * then the record-number check and the optional order-number check, and last two edit rules.
 * clientModifySql gives a matching modify statement that finds the row through the OLD_ parameter
 * of the record number.
 */
#pragma once

#include "data/QZQueryRules.h"
#include "data/QZQueryUnit.h"

namespace qz::test {

// The record query's rules as the main window sets them: audit values, the
// time-stamp record number, the print status and, when on, the order number;
// the record-number check and, when on, the order-number check.
struct ClientRules {
    TInsertDataArray inserts;
    TCheckDataArray checks;
    TEditDataArray edits;
    TFieldsDataArray fields;

    // autoOrderNumber adds a CLIENT_ORDER_ID insert of width 10 after the status rules, and
    // checkOrderNumber adds its duplicate check; either switch can be on without the other.
    ClientRules(const QueryFormValues& values, bool autoOrderNumber, bool checkOrderNumber)
    {
        // Every constant rule uses the field name as its caption, kind "A", and the given value.
        const auto constant = [](const QString& field, const QString& value) {
            TInsertData rule;
            rule.fieldName = field;
            rule.caption = field;
            rule.kind = QStringLiteral("A");
            rule.value = value;
            return rule;
        };
        inserts.append(constant(QStringLiteral("CREATE_NAME"), values.userName));
        inserts.append(constant(QStringLiteral("CREATE_DATE"), values.workDate));
        inserts.append(constant(QStringLiteral("CLIENT_ORDER_DATE"), values.workDate));
        // The record number carries no value, only kind "T" and width 12.
        TInsertData recordId;
        recordId.fieldName = QStringLiteral("CLIENT_RECORD_ID");
        recordId.kind = QStringLiteral("T");
        recordId.width = 12;
        inserts.append(recordId);
        inserts.append(constant(QStringLiteral("STATUS"), QStringLiteral("未打单")));
        inserts.append(constant(QStringLiteral("CLIENT_POSTCODE_WIDTH"), QStringLiteral("3")));
        if (autoOrderNumber) {
            TInsertData orderId;
            orderId.fieldName = QStringLiteral("CLIENT_ORDER_ID");
            orderId.kind = QStringLiteral("M");
            orderId.width = 10;
            inserts.append(orderId);
        }

        TCheckData recordCheck;
        recordCheck.parts[0] = {QStringLiteral("CLIENT_RECORD_ID"), QStringLiteral("CLIENT_RECORD_ID"), {}, QStringLiteral("C")};
        recordCheck.message = QStringLiteral("纪录编号重复");
        recordCheck.fieldName = QStringLiteral("CLIENT_RECORD_ID");
        recordCheck.selectText = QStringLiteral("SELECT CLIENT_RECORD_ID FROM QZ_CLIENT_TABLE WHERE ");
        // Both checks refuse a value their SELECT prefix already finds; the record check has
        // alwaysRun set, while the order check has skipWhenEmpty instead, so an empty order number
        // is not looked up.
        recordCheck.mustBeAbsent = true;
        recordCheck.alwaysRun = true;
        checks.append(recordCheck);
        if (checkOrderNumber) {
            TCheckData orderCheck;
            orderCheck.parts[0] = {QStringLiteral("CLIENT_ORDER_ID"), QStringLiteral("CLIENT_ORDER_ID"), {}, QStringLiteral("C")};
            orderCheck.message = QStringLiteral("订单编号重复");
            orderCheck.fieldName = QStringLiteral("CLIENT_ORDER_ID");
            orderCheck.selectText = QStringLiteral("SELECT CLIENT_ORDER_ID FROM QZ_CLIENT_TABLE WHERE ");
            orderCheck.mustBeAbsent = true;
            orderCheck.skipWhenEmpty = true;
            checks.append(orderCheck);
        }
        // The edit rules stamp the user name and the work date on each edit.
        edits.append({QStringLiteral("EDIT_NAME"), {}, values.userName});
        edits.append({QStringLiteral("EDIT_DATE"), {}, values.workDate});
    }
};

// The record table's update statements, the modify one with WHERE on a line of its own.
inline QString clientModifySql()
{
    // The WHERE binds the OLD_ parameter of the record number and stands on its own line, after a
    // line that holds only where.
    return QStringLiteral("update QZ_CLIENT_TABLE\nset\n  CLIENT_NAME = :CLIENT_NAME,\n  STATUS = :STATUS\nwhere\n"
                          "  CLIENT_RECORD_ID = :OLD_CLIENT_RECORD_ID");
}

} // namespace qz::test
