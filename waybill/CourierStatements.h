#pragma once

#include "data/QZQueryRules.h"
#include "data/UpdateStatements.h"

#include <QColor>
#include <QString>

namespace qz {

class Database;
class TQZQuery;

// The statements and rules of the courier table QZ_FAST_NAME_TABLE, for
// the courier chooser, the courier editor and every courier list.

// The chooser's list, spaced as it has always been written.
QString courierChooserSql();
// Every other courier list.
QString courierListSql();

// The chooser writes only the name, the fee, the note and the audit
// columns; a courier list writes every courier column. Both by FAST_ID.
using CourierUpdateStatements = UpdateStatements;
CourierUpdateStatements courierChooserStatements();
CourierUpdateStatements courierListStatements();

// A courier name may be used once: "快递名称名称重复".
TCheckData courierNameCheck();

// New couriers: the audit columns and a 12-digit FAST_ID. Those made in a
// courier list (the designer's) also start as not the default.
TInsertDataArray courierChooserInsertRules(const QString& userName, const QString& workDate);
TInsertDataArray courierListInsertRules(const QString& userName, const QString& workDate);

// The chooser's grid and the editor's grid.
TFieldsDataArray courierChooserFieldRules();
TFieldsDataArray courierListFieldRules();

// Readies a courier list (statements, checks, insert, edit and field rules)
// for the signed-in user; the caller opens it.
void setUpCourierList(TQZQuery& couriers, const QString& userName, const QString& workDate);

// A form without a stored size is 220 mm wide and 120 mm high.
inline constexpr double kNewCourierWidth = 220;
inline constexpr double kNewCourierHeight = 120;
void giveNewCourierSize(TQZQuery& couriers);

// True, after "只能有一个默认的快递", when the courier being saved is marked
// default while another one already is. Saving the default courier itself
// again is allowed: the count leaves out its own FAST_ID.
bool refusesSecondDefault(Database& db, const QString& fastId, const QString& defaultText);

// Deletes the list's current courier after "请确认是否删除": its row and its
// layout rows together, then its picture file. No answers "否" and loses
// nothing; a failed delete says "数据删除过程发生错误" and keeps all three.
void deleteCourier(TQZQuery& couriers, const QString& databaseDirectory);

// The default courier stands out in every courier grid: a light pink row
// with black text, and when it is the selected row its text in a deep pink
// on the selection colour. Other rows keep their colours.
inline const QColor kDefaultCourierBackground{255, 217, 235};
inline const QColor kDefaultCourierSelectedText{255, 0, 128};
void colorDefaultCourierRow(const TQZQuery& couriers, int row, bool selected, QColor& background, QColor& text);

} // namespace qz
