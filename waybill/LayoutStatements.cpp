/*
 * Reads and writes the rows of QZ_FAST_NAME_PRINT_TABLE that place fields on a courier's form, and
 * lists the fields that may be placed. setUpLayoutRows gives a query its insert, modify and delete
 * statements, its id rule and a duplicate-id check, and appendLayoutRow then adds rows through
 * that query. saveLayoutLabel, storedFontNumber and storeFontNumber reopen the query on one row by
 * id before reading or editing, so whatever it held before is replaced. The font-number helpers
 * decide what is shown and what is refused for the characters per printed line.
 */
#include "waybill/LayoutStatements.h"

#include "common/MessageRoutines.h"
#include "common/QZNumberUnit.h"
#include "data/Database.h"
#include "data/NumberingRules.h"
#include "data/QZQueryUnit.h"
#include "data/SqlQuoting.h"
#include "data/SqlRoutines.h"
#include "data/UpdateStatements.h"

namespace qz {

namespace {

const QString kTable = QStringLiteral("QZ_FAST_NAME_PRINT_TABLE");
const QString kRecordTable = QStringLiteral("SYS_CLIENT_FIELD_TABLE");
// Shown when an id is empty or matches no row.
const QString kNoSuchField = QStringLiteral("没有该字段");
// A blank stored number shows as 30; anything below 3 shows as 3.
constexpr int kBlankFontNumber = 30;
constexpr int kSmallestFontNumber = 3;

struct CompanyField {
    const char* name;
    const char* caption;
};
// These eight company fields always follow the client fields, all taken from SYS_COMPANY_TABLE.
constexpr CompanyField kCompanyFields[] = {
    {"COMPANY_EMPLOYEE_NAME", "默认发件人"}, {"COMPANY_NAME", "发件单位"},
    {"COMPANY_POSTCODE", "发件邮编"},        {"COMPANY_PHONE", "发件电话"},
    {"COMPANY_HANDSET_PHONE", "发件手机"},   {"COMPANY_ADDRESS", "发件地址"},
    {"COMPANY_CITY", "发件城市"},            {"COMPANY_PROVINCE", "发件省份"},
};

// Moves the list onto the one row of an id; false when there is none.
bool openRow(TQZQuery& rows, const QString& recordId)
{
    // Closed first so the new statement opens afresh; the id is quoted with sqlText.
    rows.CloseQuery();
    rows.setSql(QStringLiteral("SELECT * FROM QZ_FAST_NAME_PRINT_TABLE WHERE FIELD_RECORD_ID = '") + sqlText(recordId)
                + QStringLiteral("'"));
    rows.OpenQuery();
    return !rows.isEmpty();
}

} // namespace

QList<PrintableField> printableFields(Database& db)
{
    QList<PrintableField> fields;
    const auto result = OpenSql(db, QStringLiteral("SELECT  *  FROM  SYS_CLIENT_FIELD_TABLE ORDER BY FIELD_ORDER"));
    // Field names are trimmed; display names are kept as stored.
    for (bool row = result->first(); row; row = result->next())
        fields.append({result->text(QStringLiteral("FIELD_NAME")).trimmed(), kRecordTable,
                       result->text(QStringLiteral("FIELD_DISPLAY_NAME"))});
    for (const CompanyField& f : kCompanyFields)
        fields.append({QString::fromLatin1(f.name), QStringLiteral("SYS_COMPANY_TABLE"), QString::fromUtf8(f.caption)});
    return fields;
}

void setUpLayoutRows(TQZQuery& rows)
{
    // FIELD_RECORD_ID is the key that the modify and delete statements match on.
    const UpdateStatements statements = updateStatementsFor(
        kTable,
        {QStringLiteral("FIELD_RECORD_ID"), QStringLiteral("FAST_ID"), QStringLiteral("FIELD_NAME"),
         QStringLiteral("FIELD_DISPLAY_NAME"), QStringLiteral("FIELD_FONT_NAME"), QStringLiteral("FIELD_FONT_SIZE"),
         QStringLiteral("FIELD_NAME_LEFT"), QStringLiteral("FIELD_NAME_TOP"), QStringLiteral("FIELD_FONT_NUMBER"),
         QStringLiteral("FIELD_TABLE_NAME")},
        QStringLiteral("FIELD_RECORD_ID"));
    rows.setTableName(kTable);
    rows.setUpdateStatements(statements.insertSql, statements.modifySql, statements.deleteSql);
    // The insert rule fills FIELD_RECORD_ID on append, which appendLayoutRow reads as its stamp.
    rows.SetInsertRules({fastFieldRecordIdRule()});
    TCheckData check;
    // The check looks for an existing row with the same id and, being mustBeAbsent, refuses the
    // save when one is found.
    check.parts[0] = {QStringLiteral("FIELD_RECORD_ID"), QStringLiteral("FIELD_RECORD_ID"), {}, QStringLiteral("C")};
    check.message = QStringLiteral("纪录编号重复");
    check.fieldName = QStringLiteral("FIELD_RECORD_ID");
    check.selectText = QStringLiteral("SELECT FIELD_RECORD_ID FROM QZ_FAST_NAME_PRINT_TABLE WHERE ");
    check.mustBeAbsent = true;
    rows.SetCheckRules({check});
}

bool appendLayoutRow(TQZQuery& rows, const QString& fastId, const PrintableField& field, double top, double left,
                     int counter)
{
    if (!rows.AppendRecord())
        return false;
    // The counter is appended to the rule's stamp so rows added within the same second get
    // different ids.
    const QString stamp = rows.fieldText(QStringLiteral("FIELD_RECORD_ID"));
    rows.setFieldValue(QStringLiteral("FIELD_RECORD_ID"), LayoutDesign::addedRecordId(stamp, counter));
    rows.setFieldValue(QStringLiteral("FAST_ID"), fastId);
    rows.setFieldValue(QStringLiteral("FIELD_NAME"), field.fieldName);
    rows.setFieldValue(QStringLiteral("FIELD_DISPLAY_NAME"), field.caption);
    rows.setFieldValue(QStringLiteral("FIELD_TABLE_NAME"), field.tableName);
    // New rows start with a fixed font family, size 10 and font number 25.
    rows.setFieldValue(QStringLiteral("FIELD_FONT_NAME"), QStringLiteral("仿宋_GB2312"));
    rows.setFieldValue(QStringLiteral("FIELD_FONT_SIZE"), 10);
    rows.setFieldValue(QStringLiteral("FIELD_NAME_TOP"), top);
    rows.setFieldValue(QStringLiteral("FIELD_NAME_LEFT"), left);
    rows.setFieldValue(QStringLiteral("FIELD_FONT_NUMBER"), 25);
    // A failed save is cancelled so the query does not stay in insert state.
    if (rows.SaveRecord())
        return true;
    rows.CancelRecord();
    return false;
}

bool saveLayoutLabel(TQZQuery& rows, const QString& recordId, const StoredLabel& label)
{
    // An empty id fails at once, without querying.
    if (recordId.isEmpty() || !openRow(rows, recordId)) {
        ShowWarningMessage(kNoSuchField);
        return false;
    }
    rows.EditRecord();
    rows.setFieldValue(QStringLiteral("FIELD_FONT_NAME"), label.fontName);
    rows.setFieldValue(QStringLiteral("FIELD_FONT_SIZE"), label.fontSize);
    rows.setFieldValue(QStringLiteral("FIELD_NAME_TOP"), label.top);
    rows.setFieldValue(QStringLiteral("FIELD_NAME_LEFT"), label.left);
    if (rows.SaveRecord())
        return true;
    rows.CancelRecord();
    return false;
}

bool deleteLayoutRow(Database& db, const QString& recordId, const QString& fastId)
{
    // Matching on FAST_ID too limits the delete to this courier's row.
    if (ExecSql(db, QStringLiteral("DELETE FROM QZ_FAST_NAME_PRINT_TABLE WHERE FIELD_RECORD_ID = '") + sqlText(recordId)
                        + QStringLiteral("' AND FAST_ID = '") + sqlText(fastId) + QStringLiteral("'")))
        return true;
    ShowWarningMessage(QStringLiteral("数据删除过程发生错误"));
    return false;
}

QString shownFontNumber(const QString& stored)
{
    // Traced: blank gives "30", "2" gives "3", " 12 " gives "12".
    if (stored.trimmed().isEmpty())
        return QString::number(kBlankFontNumber);
    if (TextToNumber(stored) < kSmallestFontNumber)
        return QString::number(kSmallestFontNumber);
    return stored.trimmed();
}

QString fontNumberRefusal(const QString& typed)
{
    if (typed.trimmed().isEmpty())
        return QStringLiteral("必须输入每行打印汉字数量");
    // Blank is refused first; "2" or less is refused, "3" accepted.
    if (TextToNumber(typed) <= 2)
        return QStringLiteral("每行打印汉字数量不能小于3");
    return {};
}

std::optional<QString> storedFontNumber(TQZQuery& rows, const QString& recordId)
{
    // Unlike storeFontNumber, a missing row gives nothing without a warning.
    if (recordId.isEmpty() || !openRow(rows, recordId))
        return std::nullopt;
    return rows.fieldText(QStringLiteral("FIELD_FONT_NUMBER"));
}

bool storeFontNumber(TQZQuery& rows, const QString& recordId, const QString& typed)
{
    if (recordId.isEmpty() || !openRow(rows, recordId)) {
        ShowWarningMessage(kNoSuchField);
        return false;
    }
    rows.EditRecord();
    // The typed text is stored as the number TextToNumber makes of it.
    rows.setFieldValue(QStringLiteral("FIELD_FONT_NUMBER"), TextToNumber(typed));
    if (rows.SaveRecord())
        return true;
    rows.CancelRecord();
    return false;
}

} // namespace qz
