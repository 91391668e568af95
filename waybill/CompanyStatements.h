#pragma once

#include "data/QZQueryRules.h"

#include <QString>

namespace qz {

class TQZQuery;

// The sender company record, the one row of SYS_COMPANY_TABLE.

QString companySql();
// Program group and program the company window's rights are looked up under.
QString companyComposeName();
QString companyProgramName();

// Readies the company query: statements for every column, the 6-digit
// counter COMPANY_ID, the audit rules, the check on COMPANY_ID
// ("公司名称重复") and the grid columns. The caller opens it.
void setUpCompanyQuery(TQZQuery& company, const QString& userName, const QString& workDate);
TFieldsDataArray companyFieldRules();

// A company may be added only while there is none; otherwise
// "公司名称只能有一个" and true.
bool refusesSecondCompany(const TQZQuery& company);

// After a save: the run's SenderCompanyName takes the saved name, which is
// answered for the main window's caption.
QString takeSavedCompanyName(const TQZQuery& company);

} // namespace qz
