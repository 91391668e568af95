/*
 * Test helper that writes one row into SYS_CLIENT_FIELD_TABLE with bound parameters, so fixtures
 * can seed the configuration directly rather than through the settings code.
 */
#pragma once

#include "data/Database.h"

#include <QString>

namespace qz::test {

// One configuration row of the record fields, written straight into the
// table as the settings window would leave it.
struct ClientFieldRowSpec {
    const char* name;
    const char* caption;
    // Defaults give a String column with find type T and an empty order type; callers override
    // them per row.
    const char* type = "String";
    const char* findType = "T";
    const char* orderType = "";
    int order = 0;
};

inline void addClientFieldRow(Database& db, const ClientFieldRowSpec& row)
{
    // Both widths are always written as 0. The caption and order type are read as UTF-8, the name,
    // type and find type as Latin-1.
    db.execute(QStringLiteral("INSERT INTO SYS_CLIENT_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, "
                              "FIELD_WIDTH, FIELD_DISPLAY_WIDTH, FIELD_FIND_TYPE, FIELD_ORDER_TYPE, FIELD_ORDER) "
                              "VALUES (:NAME, :CAPTION, :TYPE, 0, 0, :FIND, :ORDER_TYPE, :ORDER)"),
               {{QStringLiteral("NAME"), QString::fromLatin1(row.name)},
                {QStringLiteral("CAPTION"), QString::fromUtf8(row.caption)},
                {QStringLiteral("TYPE"), QString::fromLatin1(row.type)},
                {QStringLiteral("FIND"), QString::fromLatin1(row.findType)},
                {QStringLiteral("ORDER_TYPE"), QString::fromUtf8(row.orderType)},
                {QStringLiteral("ORDER"), row.order}});
}

} // namespace qz::test
