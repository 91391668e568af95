#pragma once

#include <QString>

namespace qz {

// Why an import cannot start, in the order the window checks: no workbook
// chosen, a sheet without rows, no sheet open, no row holding a value.
// Empty when it may start.
QString importStartRefusal(const QString& path, bool sheetOpen, int rowCount, bool anyValues);

} // namespace qz
