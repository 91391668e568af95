#pragma once

#include <QList>
#include <QString>

namespace qz {

// One printable record column as the report and waybill windows take it.
struct PrintFieldEntry {
    QString fieldName;
    QString caption;
    QString kind;        // "D": a data column
    bool flag1 = false;
    bool flag2 = false;
};
using PrintFieldList = QList<PrintFieldEntry>;

} // namespace qz
