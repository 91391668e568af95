#pragma once

#include "data/QZQueryUnit.h"

#include <QFont>
#include <QtGlobal>

class QWidget;

namespace qz {

// The colours and dialect a form's framework component hands to its
// controls; colours are numbers $00BBGGRR.
struct ChildAppearance {
    quint32 color = 0;
    quint32 labelColor = 0;
    quint32 editColor = 0;
    quint32 colorOnFocus = 0;
    TQZQuery::SqlType sqlType = TQZQuery::SqlType::urStandard;
};

// Gives every control, query and data source of the form the system's look
// by its class and Tag: the standard font 宋体 9 (Tag 10 keeps its size),
// browse colour for grids, trees and inputs, Tag 3 a read-only look in the
// label colour, Tag 100 the input colours or a whole-row grid.
void applyChildAppearance(QWidget* form, const ChildAppearance& look);

// The standard font of forms.
QFont standardFormFont();

} // namespace qz
