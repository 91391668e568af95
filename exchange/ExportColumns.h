#pragma once

#include <QList>
#include <QString>

namespace qz {

// One column of an export: the data set's field and the title above it. An
// empty field name keeps an empty column in its place.
struct ExportColumn {
    QString fieldName;
    QString caption;
};

// One title or footer line of an export: its text, and a value shown beside
// it (above a title's text, above a footer's text); an empty value means the
// text stands alone.
struct ExportLine {
    QString text;
    QString value;
};

using ExportColumnList = QList<ExportColumn>;
using ExportLineList = QList<ExportLine>;

} // namespace qz
