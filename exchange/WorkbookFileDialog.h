#pragma once

#include <QString>

class QWidget;

namespace qz {

// Asks for the workbook of an import (.xls, .xlsx or .csv); empty when the
// person gives up.
QString askWorkbookFile(QWidget* parent);

} // namespace qz
