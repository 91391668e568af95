#pragma once

#include "waybill/LayoutDesign.h"

#include <QList>
#include <QString>

#include <optional>

namespace qz {

class Database;
class TQZQuery;

// The statements and rules of the layout rows QZ_FAST_NAME_PRINT_TABLE as
// the layout designer reads and writes them, and the fields it offers.

// A datum a layout row may print: a column of the record table (as the
// field configuration lists them) or of the sender company row.
struct PrintableField {
    QString fieldName;
    QString tableName; // "SYS_CLIENT_FIELD_TABLE" or "SYS_COMPANY_TABLE"
    QString caption;
};
// The configured record fields in their order, then the eight sender fields.
QList<PrintableField> printableFields(Database& db);

// Readies the layout-row list: all ten columns written back by
// FIELD_RECORD_ID, a unique id ("纪录编号重复") stamped on insert.
void setUpLayoutRows(TQZQuery& rows);

// Appends and saves a row for a field added at a position (whole
// millimetres); its id is the insert rule's stamp followed by the counter.
// False when the row was refused (its messages shown).
bool appendLayoutRow(TQZQuery& rows, const QString& fastId, const PrintableField& field, double top, double left,
                     int counter);

// Saves a label's font and position into its row. A label without a row
// id, or whose row is gone meanwhile, shows "没有该字段" and answers false.
bool saveLayoutLabel(TQZQuery& rows, const QString& recordId, const StoredLabel& label);

// Deletes a row of the courier. False after "数据删除过程发生错误".
bool deleteLayoutRow(Database& db, const QString& recordId, const QString& fastId);

// Characters per line: the stored value as the dialog shows it ("30" for
// blank, "3" below 3), the dialog's refusal of a typed value (empty when
// accepted), and storing it. storeFontNumber shows "没有该字段" when the
// row is gone.
QString shownFontNumber(const QString& stored);
QString fontNumberRefusal(const QString& typed);
bool storeFontNumber(TQZQuery& rows, const QString& recordId, const QString& typed);
// The stored characters per line of a row, or nothing when it is gone.
std::optional<QString> storedFontNumber(TQZQuery& rows, const QString& recordId);

} // namespace qz
