#pragma once

#include "data/QZQueryRules.h"

namespace qz::test {

// One column of the record list as the search windows are given it.
inline TFieldsData column(const char* name, const char* label, const char* dataKind, const char* findKind,
                          const char* pickList = "")
{
    TFieldsData field;
    field.fieldName = QString::fromUtf8(name);
    field.caption = QString::fromUtf8(label);
    field.dataKind = QString::fromUtf8(dataKind);
    field.findKind = QString::fromUtf8(findKind);
    field.pickList = QString::fromUtf8(pickList);
    return field;
}

} // namespace qz::test
