#pragma once

#include "data/QZQueryRules.h"
#include "exchange/ExportColumns.h"
#include "exchange/PrintFieldList.h"

#include <QHash>
#include <QList>
#include <QString>

namespace qz {

class Database;
class TQZQuery;

// The columns of the record list as the main window shows, searches, sums
// and prints them, built from the field configuration.
struct ClientFieldLists {
    static constexpr int kEntries = 36;
    static constexpr int kExportEntries = 38;

    TFieldsDataArray fields;        // kEntries; entry 1 stays empty
    PrintFieldList printFields;     // kEntries, entry for entry
    QHash<QString, QString> captions; // FieldCaptions of the configured columns

    // The descriptions the grid, the query and the search take: the filled
    // entries, in order.
    TFieldsDataArray usedFields() const;
    // Entry i holds print field i; the two entries past the print list stay empty.
    QList<ExportColumn> exportColumns() const;
};

// The update object of the record list: modify, insert and delete over every
// column of QZ_CLIENT_TABLE, keyed by CLIENT_RECORD_ID.
struct ClientRecordStatements {
    QString insertSql;
    QString modifySql;
    QString deleteSql;
};
ClientRecordStatements clientRecordStatements();

// The configured columns whose captions other windows show in labels and messages.
const QStringList& fieldCaptionColumns();

// The fourteen rows a fresh installation starts with, when the field
// configuration holds none. Answers true when it wrote them; a refused
// insert leaves the table as it was (one transaction) and answers false.
bool seedClientFieldsIfEmpty(Database& db);

// Builds both lists from the field configuration (read in FIELD_ORDER order
// from `fieldQuery`, opened here if closed). A configuration of more rows
// than fit keeps the first ones.
ClientFieldLists buildClientFieldLists(TQZQuery& fieldQuery);
// Both lists as the main window builds them, for programs without it: the
// field configuration read afresh, the delivered one written first when the
// table is still empty, as the main window's first showing does.
ClientFieldLists loadClientFieldLists(Database& db);

// The configured columns of kind "Date": (FIELD_NAME, FIELD_DISPLAY_NAME) in
// configuration order.
QList<ExportColumn> configuredDateColumns(TQZQuery& fieldQuery);

} // namespace qz
