#pragma once

#include "exchange/ExportColumns.h"
#include "exchange/ListPageReport.h"

#include <memory>

namespace qz {

class TQZQuery;

// The printed user list: "用户列表" on A4 portrait, five columns, and a
// footer with the page count, the page's number and the working date.
std::unique_ptr<ListPageReport> userListReport(TQZQuery& users);

// The columns the user list's preview exports: number, name, sign-in state,
// note, date of entry.
ExportColumnList userListExportColumns();

} // namespace qz
