#pragma once

#include "data/QZQueryRules.h"

#include <QString>

namespace qz {

// The numbering and audit rules in force for each table, in one place, so
// that every window takes them from here instead of retyping them. Kinds:
// "A" constant, "T" 12-digit time stamp "yymmddhhnnss", "C" counter, "M"
// year-month counter. Captions of the rules are the column names; they only
// appear in the message about an empty constant.

// CREATE_NAME := the user, CREATE_DATE := the working date.
TInsertDataArray auditInsertRules(const QString& userName, const QString& workDate);
// EDIT_NAME := the user, EDIT_DATE := the working date, whenever editing starts.
TEditDataArray auditEditRules(const QString& userName, const QString& workDate);

// QZ_CLIENT_TABLE, in the order they apply: CREATE_NAME, CREATE_DATE,
// CLIENT_ORDER_DATE, CLIENT_RECORD_ID (T, 12), STATUS "未打单",
// CLIENT_POSTCODE_WIDTH "3", and last CLIENT_ORDER_ID (M, 10: year, month
// and a monthly 4-digit counter) only while automatic order numbers are on.
TInsertDataArray clientInsertRules(const QString& userName, const QString& workDate, bool autoOrderNumber);
// QZ_CLIENT_TABLE uniqueness checks: CLIENT_RECORD_ID always ("纪录编号重复");
// CLIENT_ORDER_ID only while checking is on, skipped when empty, with the
// configured caption of the order number followed by "重复". Both let a
// generated number be renumbered once.
TCheckDataArray clientCheckRules(bool checkOrderNumber, const QString& orderNumberCaption);

// QZ_CLIENT_MASTER_FILE_TABLE: "A" + 12 digits, and the document's order
// within its shipment record (largest + 1, 1 for the first).
TInsertData fileRecordIdRule();
TInsertData fileOrderRule(const QString& clientRecordId);
// QZ_CLIENT_MASTER_PICTURE_TABLE: "B" + 12 digits, and the picture's order.
TInsertData pictureRecordIdRule();
TInsertData pictureOrderRule(const QString& clientRecordId);
// QZ_FAST_NAME_TABLE: FAST_ID, 12 digits.
TInsertData fastIdRule();
// QZ_FAST_NAME_PRINT_TABLE: FIELD_RECORD_ID, 12 digits; the layout designer
// appends its field counter.
TInsertData fastFieldRecordIdRule();
// SYS_PRINT_NAME_TABLE: "BX" + 12 digits.
TInsertData printIdRule();
// SYS_COMPANY_TABLE: a 6-digit counter, "000001" for the first company.
TInsertData companyIdRule();

} // namespace qz
