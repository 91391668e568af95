#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qz {

class Database;

// Which worksheet column fills which record field in a batch import: one
// list for every workbook, kept in QZ_INTO_CLIENT_FIELD_TABLE and offered
// again next time.

// A record field the import may fill, as the field configuration names it.
struct ImportField {
    QString fieldName;
    QString caption;
};
// The configured record fields in their order.
QList<ImportField> importFields(Database& db);

struct MappingPair {
    QString excelName; // the worksheet column's name
    QString fieldName; // the record column it fills
};
// The stored pairs in their order.
QList<MappingPair> loadMapping(Database& db);
// The stored pairs whose record field still exists, as the dialog offers them.
QList<MappingPair> offeredMapping(const QList<MappingPair>& stored, const QList<ImportField>& fields);

// Adding a pair in the dialog: a worksheet column or a record field may be
// chosen once. The refusal's text, empty when the pair may be added.
enum class PairRefusal { None, ExcelColumnTaken, RecordFieldTaken };
PairRefusal refusePair(const QList<MappingPair>& chosen, const QString& excelName, const QString& fieldName);
QString pairRefusalText(PairRefusal refusal);

// Replaces the stored mapping by `pairs`, all or nothing: when any part
// fails the old mapping stays and the message says why ("没有设置要导入的字段"
// for an empty list, "旧的要导入的字段设置删除过程发生错误" when the old one
// cannot be removed, "数据保存过程发生错误" when a pair cannot be stored).
bool saveMapping(Database& db, const QList<MappingPair>& pairs);

} // namespace qz
