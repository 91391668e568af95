#pragma once

#include <QString>

class QLabel;
class QWidget;

// Parts the courier windows (the print window, the preview, the layout
// designer) build alike.

namespace qz {

class TQZNDBGrid;
class TQZQuery;

// The courier grid of the print window and the layout designer: the
// couriers' names only ("快递名称"), the default courier's row pink.
void setUpCourierNameGrid(TQZNDBGrid& grid, TQZQuery& couriers);
// Hides every other column of the list; once it is open.
void showCourierNamesOnly(TQZNDBGrid& grid);

// One red line of help under the form.
QLabel* addHelpLine(const QString& name, const QString& text, QWidget* parent);

} // namespace qz
