/*
 * Turns the rows of SYS_CLIENT_FIELD_TABLE into the record list's column descriptions and print
 * list. It also writes the fourteen delivered rows into an empty configuration and builds the
 * update SQL for QZ_CLIENT_TABLE from the schema description. buildClientFieldLists fills entry 0
 * with the status column, leaves entry 1 empty, copies configured rows from entry 2 on in query
 * order, and closes with six audit columns. loadClientFieldLists opens its own query, seeds when
 * the table is empty, and reopens before building.
 */
#include "records/ClientFieldLists.h"

#include "data/Database.h"
#include "data/QZQueryUnit.h"
#include "data/SchemaDescription.h"
#include "data/SqlRoutines.h"
#include "records/ClientFieldSettings.h"

#include <cmath>

namespace qz {

namespace {

// FIELD_ORDER is numeric; the widths stay text because every other value reaches the insert
// through a %s placeholder.
struct SeedRow {
    int order;
    const char* name;
    const char* caption;
    const char* type;
    const char* findType;
    const char* width;
    const char* displayWidth;
};

// Orders 1 to 12 fill the first positions; the address and remarks come last with orders 21 and
// 22.
const SeedRow kSeedRows[] = {
    {1, "CLIENT_ORDER_ID", "订单编号", "String", "T", "16", "13"},
    {2, "CLIENT_ORDER_DATE", "订单日期", "Date", "D", "17", "17"},
    {3, "CLIENT_NAME", "收件人", "String", "T", "50", "20"},
    {4, "TEXT_FIELD1", "收件单位", "String", "T", "50", "20"},
    {5, "CLIENT_HANDSET_PHONE", "收件手机", "String", "T", "50", "30"},
    {6, "CLIENT_PHONE", "收件电话", "String", "T", "30", "30"},
    {7, "CLIENT_POSTCODE", "收件邮编", "String", "T", "10", "10"},
    {8, "TEXT_FIELD2", "收件省份", "String", "DT", "50", "20"},
    {9, "TEXT_FIELD3", "收件城市", "String", "T", "50", "20"},
    {10, "FAST_NAME", "快递名称", "String", "DT", "20", "20"},
    {11, "FAST_ID", "快递单号", "String", "T", "30", "20"},
    {12, "FAST_MONEY", "快递费用", "Float", "T", "0", "10"},
    {21, "CLIENT_ADD", "收件地址", "String", "T", "160", "30"},
    {22, "TEXT_NOTE", "备注", "String", "T", "160", "80"},
};

struct AuditColumn {
    const char* name;
    const char* caption;
    const char* kind;
    const char* find;
};

// Appended after the configured columns in this order, each with its own data kind and search
// kind.
const AuditColumn kAuditColumns[] = {
    {"VERIFY_NAME", "打单人员", "C", "T"},
    {"VERIFY_DATE", "打单日期", "D", "D"},
    {"CREATE_NAME", "建档人员", "C", "T"},
    {"CREATE_DATE", "建档日期", "D", "D"},
    {"EDIT_NAME", "修改人员", "C", "T"},
    {"EDIT_DATE", "修改日期", "D", "D"},
};

// Integer and Float read as N, Date as D; any other type, the empty one included, reads as C.
QString dataKindOf(const QString& fieldType)
{
    if (fieldType == QLatin1String("Integer") || fieldType == QLatin1String("Float"))
        return QStringLiteral("N");
    if (fieldType == QLatin1String("Date"))
        return QStringLiteral("D");
    return QStringLiteral("C");
}

// Every print entry gets the same third value and both flags set; only the name and caption
// differ.
PrintFieldEntry printEntry(const QString& name, const QString& caption)
{
    return {name, caption, QStringLiteral("D"), true, true};
}

// An SQL already set on the query is kept; only a query without one gets the configuration list's
// SQL.
void openIfClosed(TQZQuery& fieldQuery)
{
    if (!fieldQuery.isOpen()) {
        if (fieldQuery.sql().isEmpty())
            fieldQuery.setSql(clientFieldListSql());
        fieldQuery.OpenQuery();
    }
}

} // namespace

const QStringList& fieldCaptionColumns()
{
    // The three date, three number and nine text columns, plus the order number, recipient and
    // shipper: 18 names. buildClientFieldLists records captions only for these.
    static const QStringList columns = {
        QStringLiteral("DATE_FIELD1"),   QStringLiteral("DATE_FIELD2"),   QStringLiteral("DATE_FIELD3"),
        QStringLiteral("NUMBER_FIELD1"), QStringLiteral("NUMBER_FIELD2"), QStringLiteral("NUMBER_FIELD3"),
        QStringLiteral("TEXT_FIELD1"),   QStringLiteral("TEXT_FIELD2"),   QStringLiteral("TEXT_FIELD3"),
        QStringLiteral("TEXT_FIELD4"),   QStringLiteral("TEXT_FIELD5"),   QStringLiteral("TEXT_FIELD6"),
        QStringLiteral("TEXT_FIELD7"),   QStringLiteral("TEXT_FIELD8"),   QStringLiteral("TEXT_FIELD9"),
        QStringLiteral("CLIENT_ORDER_ID"), QStringLiteral("CLIENT_NAME"), QStringLiteral("CLIENT_EMPLOYEE_NAME"),
    };
    return columns;
}

ClientRecordStatements clientRecordStatements()
{
    const QString table = QStringLiteral("QZ_CLIENT_TABLE");
    QStringList columns;
    // The column list follows the standard schema description, so a column added there appears in
    // all three statements.
    if (const TableDef* def = SchemaDescription::standard().table(table))
        for (const ColumnDef& column : def->columns)
            columns.append(column.name);
    // For columns A and B this gives "update QZ_CLIENT_TABLE set A = :A, B = :B where
    // CLIENT_RECORD_ID = :OLD_CLIENT_RECORD_ID". The key is matched through a separate OLD_
    // parameter, so the update can also set CLIENT_RECORD_ID itself.
    QStringList sets, values;
    for (const QString& column : columns) {
        sets.append(QStringLiteral("  ") + column + QStringLiteral(" = :") + column);
        values.append(QStringLiteral(":") + column);
    }
    const QString where = QStringLiteral("where\n  CLIENT_RECORD_ID = :OLD_CLIENT_RECORD_ID");
    ClientRecordStatements statements;
    statements.modifySql = QStringLiteral("update ") + table + QStringLiteral("\nset\n")
                           + sets.join(QStringLiteral(",\n")) + QStringLiteral("\n") + where;
    statements.insertSql = QStringLiteral("insert into ") + table + QStringLiteral("\n  (")
                           + columns.join(QStringLiteral(", ")) + QStringLiteral(")\nvalues\n  (")
                           + values.join(QStringLiteral(", ")) + QStringLiteral(")");
    // The delete shares the update's where clause.
    statements.deleteSql = QStringLiteral("delete from ") + table + QStringLiteral("\n") + where;
    return statements;
}

bool seedClientFieldsIfEmpty(Database& db)
{
    // Any existing row, even a single one, leaves the configuration untouched and answers false.
    if (FetchNumber(db, QStringLiteral("SELECT COUNT(*) FROM SYS_CLIENT_FIELD_TABLE")) > 0)
        return false;
    // All fourteen or none: a half-seeded table would never be seeded again.
    if (!ExecSql(db, QStringLiteral("BEGIN")))
        return false;
    for (const SeedRow& row : kSeedRows) {
        const bool ok = ExecSqlFmt(db,
            QStringLiteral("INSERT INTO SYS_CLIENT_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, "
                           "FIELD_WIDTH, FIELD_DISPLAY_WIDTH, FIELD_FIND_TYPE, FIELD_ORDER_TYPE, FIELD_ORDER) "
                           "VALUES ('%s', '%s', '%s', '%s', '%s', '%s', '', %d)"),
            {QString::fromUtf8(row.name), QString::fromUtf8(row.caption), QString::fromUtf8(row.type),
             QString::fromUtf8(row.width), QString::fromUtf8(row.displayWidth), QString::fromUtf8(row.findType),
             row.order});
        // A refused insert rolls back the rows already written in this transaction and answers
        // false.
        if (!ok) {
            ExecSql(db, QStringLiteral("ROLLBACK"));
            return false;
        }
    }
    // The answer is the commit's result, so true means all fourteen rows were kept.
    return ExecSql(db, QStringLiteral("COMMIT"));
}

TFieldsDataArray ClientFieldLists::usedFields() const
{
    TFieldsDataArray used;
    // Skips the unnamed entries: entry 1, any configured row whose trimmed name is blank, and the
    // unfilled tail after the audit columns.
    for (const TFieldsData& field : fields)
        if (!field.fieldName.isEmpty())
            used.append(field);
    return used;
}

QList<ExportColumn> ClientFieldLists::exportColumns() const
{
    // Bounded by both sizes, so a shorter print list leaves more default columns at the end.
    QList<ExportColumn> columns(kExportEntries);
    for (int i = 0; i < printFields.size() && i < kExportEntries; ++i)
        columns[i] = {printFields.at(i).fieldName, printFields.at(i).caption};
    return columns;
}

ClientFieldLists buildClientFieldLists(TQZQuery& fieldQuery)
{
    ClientFieldLists lists;
    // Both arrays are sized up front; entries the loops below never reach keep their default
    // values.
    lists.fields = TFieldsDataArray(ClientFieldLists::kEntries);
    lists.printFields = PrintFieldList(ClientFieldLists::kEntries);

    // Entry 0 is always the print status column: required, with two pick values and a footer
    // caption. Entry 1 stays empty because configured rows start at 2.
    TFieldsData& status = lists.fields[0];
    status.fieldName = QStringLiteral("STATUS");
    status.caption = QStringLiteral("打单状态");
    status.displayWidth = 8;
    status.dataKind = QStringLiteral("C");
    status.pickList = QStringLiteral("未打单;已打单");
    status.findKind = QStringLiteral("B");
    status.footerKind = QStringLiteral("合计");
    status.required = true;
    status.visible = true;
    lists.printFields[0] = printEntry(status.fieldName, status.caption);

    openIfClosed(fieldQuery);
    // With kEntries 36 and six audit columns, at most 28 configured rows are read (entries 2 to
    // 29); further rows are ignored.
    int entry = 2;
    // The audit columns always follow the configured ones.
    const int lastConfigured = ClientFieldLists::kEntries - int(std::size(kAuditColumns));
    for (bool more = fieldQuery.first(); more && entry < lastConfigured;
         more = fieldQuery.next()) {
        TFieldsData field;
        field.fieldName = fieldQuery.fieldText(QStringLiteral("FIELD_NAME")).trimmed();
        field.caption = fieldQuery.fieldText(QStringLiteral("FIELD_DISPLAY_NAME"));
        // The width is stored as text and rounded, so "13.6" gives 14 and text that is no number
        // gives 0.
        field.displayWidth = int(std::lround(fieldQuery.fieldText(QStringLiteral("FIELD_DISPLAY_WIDTH")).toDouble()));
        field.dataKind = dataKindOf(fieldQuery.fieldText(QStringLiteral("FIELD_TYPE")).trimmed());
        // Name, type and search kind are trimmed; the caption is kept exactly as stored.
        field.findKind = fieldQuery.fieldText(QStringLiteral("FIELD_FIND_TYPE")).trimmed();
        field.required = false;
        field.visible = true;
        // Numeric columns sum in the footer and the order number counts rows; other columns get no
        // footer.
        if (field.dataKind == QLatin1String("N"))
            field.footerKind = QStringLiteral("@Sum");
        else if (field.fieldName == QLatin1String("CLIENT_ORDER_ID"))
            field.footerKind = QStringLiteral("@Count");
        // Only the 18 caption columns enter the caption map; a repeated name keeps the later
        // caption.
        if (fieldCaptionColumns().contains(field.fieldName))
            lists.captions.insert(field.fieldName, field.caption);
        lists.printFields[entry] = printEntry(field.fieldName, field.caption);
        lists.fields[entry] = std::move(field);
        ++entry;
    }
    // Audit columns start right after the last configured row, so with 14 rows they take entries
    // 16 to 21. Their display width and footer stay at their defaults.
    for (const AuditColumn& audit : kAuditColumns) {
        TFieldsData field;
        field.fieldName = QString::fromLatin1(audit.name);
        field.caption = QString::fromUtf8(audit.caption);
        field.dataKind = QString::fromLatin1(audit.kind);
        field.findKind = QString::fromLatin1(audit.find);
        field.visible = true;
        lists.printFields[entry] = printEntry(field.fieldName, field.caption);
        lists.fields[entry] = std::move(field);
        ++entry;
    }
    return lists;
}

QList<ExportColumn> configuredDateColumns(TQZQuery& fieldQuery)
{
    openIfClosed(fieldQuery);
    QList<ExportColumn> columns;
    // Reads every row from the first, with no limit on count, and keeps those whose trimmed type
    // is exactly Date.
    for (bool more = fieldQuery.first(); more; more = fieldQuery.next())
        if (fieldQuery.fieldText(QStringLiteral("FIELD_TYPE")).trimmed() == QLatin1String("Date"))
            columns.append({fieldQuery.fieldText(QStringLiteral("FIELD_NAME")).trimmed(),
                            fieldQuery.fieldText(QStringLiteral("FIELD_DISPLAY_NAME"))});
    return columns;
}

ClientFieldLists loadClientFieldLists(Database& db)
{
    // A query of its own over SYS_CLIENT_FIELD_TABLE, always with the configuration SQL.
    TQZQuery fields(db, QStringLiteral("QyFieldName"));
    fields.setTableName(QStringLiteral("SYS_CLIENT_FIELD_TABLE"), true);
    fields.setSql(clientFieldListSql());
    fields.OpenQuery();
    // Reopened only when seeding wrote rows. If seeding fails, the lists hold just the status and
    // audit columns.
    if (fields.isEmpty() && seedClientFieldsIfEmpty(db)) {
        fields.CloseQuery();
        fields.OpenQuery();
    }
    return buildClientFieldLists(fields);
}

} // namespace qz
