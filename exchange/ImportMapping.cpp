/*
 * Reads and writes the import configuration: the configured record fields, the stored
 * column-to-field pairs, and the rules for adding and saving pairs. Record field names are trimmed
 * when read and compared without regard to case, while worksheet column names are kept and
 * compared exactly as stored.
 */
#include "exchange/ImportMapping.h"

#include "common/MessageRoutines.h"
#include "data/Database.h"
#include "data/DatabaseError.h"
#include "data/SqlRoutines.h"

namespace qz {

QList<ImportField> importFields(Database& db)
{
    QList<ImportField> fields;
    const auto rows = OpenSql(db, QStringLiteral("SELECT * FROM  SYS_CLIENT_FIELD_TABLE  ORDER BY FIELD_ORDER"));
    for (bool row = rows->first(); row; row = rows->next())
        fields.append({rows->text(QStringLiteral("FIELD_NAME")).trimmed(), rows->text(QStringLiteral("FIELD_DISPLAY_NAME"))});
    return fields;
}

QList<MappingPair> loadMapping(Database& db)
{
    QList<MappingPair> pairs;
    const auto rows = OpenSql(db, QStringLiteral("SELECT  *  FROM  QZ_INTO_CLIENT_FIELD_TABLE  ORDER BY FIELD_ORDER"));
    for (bool row = rows->first(); row; row = rows->next())
        pairs.append({rows->text(QStringLiteral("EXCEL_FIELD_NAME")), rows->text(QStringLiteral("TABLE_FIELD_NAME")).trimmed()});
    return pairs;
}

QList<MappingPair> offeredMapping(const QList<MappingPair>& stored, const QList<ImportField>& fields)
{
    QList<MappingPair> offered;
    for (const MappingPair& pair : stored) {
        // A stored pair survives only when some configured field has its name, ignoring case; the
        // stored order is kept.
        const bool known = std::any_of(fields.cbegin(), fields.cend(), [&](const ImportField& field) {
            return field.fieldName.compare(pair.fieldName, Qt::CaseInsensitive) == 0;
        });
        if (known)
            offered.append(pair);
    }
    return offered;
}

PairRefusal refusePair(const QList<MappingPair>& chosen, const QString& excelName, const QString& fieldName)
{
    // The worksheet column is checked first, so a pair that clashes on both sides is refused as
    // ExcelColumnTaken.
    for (const MappingPair& pair : chosen)
        if (pair.excelName == excelName)
            return PairRefusal::ExcelColumnTaken;
    for (const MappingPair& pair : chosen)
        if (pair.fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return PairRefusal::RecordFieldTaken;
    return PairRefusal::None;
}

QString pairRefusalText(PairRefusal refusal)
{
    switch (refusal) {
    case PairRefusal::ExcelColumnTaken: return QStringLiteral("已有此项EXCEL导入字段");
    case PairRefusal::RecordFieldTaken: return QStringLiteral("已有此项学生导入字段");
    case PairRefusal::None: break;
    }
    return {};
}

bool saveMapping(Database& db, const QList<MappingPair>& pairs)
{
    // An empty list is refused before the database is touched, so the stored mapping stays as it
    // was.
    if (pairs.isEmpty()) {
        ShowWarningMessage(QStringLiteral("没有设置要导入的字段"));
        return false;
    }
    try {
        // The delete and every insert share this transaction, which is committed only after the
        // last insert; a failed delete returns before the commit, and a failed insert leaves
        // through the outer catch.
        TransactionGuard transaction(db);
        try {
            db.execute(QStringLiteral("DELETE FROM QZ_INTO_CLIENT_FIELD_TABLE "));
        } catch (const DatabaseError&) {
            ShowWarningMessage(QStringLiteral("旧的要导入的字段设置删除过程发生错误"));
            return false;
        }
        // FIELD_ORDER is the 0-based position, so loadMapping's ORDER BY returns the pairs in the
        // order they were saved.
        for (int order = 0; order < pairs.size(); ++order)
            db.execute(QStringLiteral("INSERT INTO QZ_INTO_CLIENT_FIELD_TABLE (TABLE_FIELD_NAME, EXCEL_FIELD_NAME, "
                                      "FIELD_ORDER) VALUES (:TABLE_FIELD_NAME, :EXCEL_FIELD_NAME, :FIELD_ORDER)"),
                       {{QStringLiteral("TABLE_FIELD_NAME"), pairs.at(order).fieldName},
                        {QStringLiteral("EXCEL_FIELD_NAME"), pairs.at(order).excelName},
                        {QStringLiteral("FIELD_ORDER"), order}});
        transaction.commit();
    } catch (const DatabaseError&) {
        ShowWarningMessage(QStringLiteral("数据保存过程发生错误"));
        return false;
    }
    return true;
}

} // namespace qz
