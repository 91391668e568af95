#pragma once

#include <QList>
#include <QString>

namespace qz {

// One row of the field configuration.
struct ClientFieldRow {
    QString fieldName;
    QString caption;       // FIELD_DISPLAY_NAME
    QString fieldType;     // "String", "Date" or "Float"
    int fieldWidth = 0;
    int displayWidth = 0;
    QString findType;      // "T", "DT" or "D"
    QString orderType;     // "是" or "否"
    int order = 0;         // FIELD_ORDER: 1 to 20, 21 address, 26 remarks

    bool operator==(const ClientFieldRow&) const = default;
};

using ClientFieldRows = QList<ClientFieldRow>;

} // namespace qz
