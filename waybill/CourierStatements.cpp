/*
 * Builds the SQL text, update statements and rule arrays that configure a TQZQuery over
 * QZ_FAST_NAME_TABLE, and carries out courier actions that reach beyond one row. The chooser
 * variants write fewer columns than the list variants and add no default flag on insert.
 * setUpCourierList applies the list variants to a query but leaves opening it to the caller.
 * refusesSecondDefault keeps at most one courier marked default. deleteCourier removes the layout
 * rows and the courier row inside one transaction, and removes the picture file only after that.
 */
#include "waybill/CourierStatements.h"

#include "common/AppErrors.h"
#include "common/MessageRoutines.h"
#include "common/SharedWords.h"
#include "data/Database.h"
#include "data/DatabaseError.h"
#include "data/NumberingRules.h"
#include "data/QZQueryUnit.h"
#include "data/SqlQuoting.h"
#include "data/SqlRoutines.h"
#include "data/UpdateStatements.h"
#include "waybill/CourierPicture.h"

#include <QStringList>

namespace qz {

namespace {

const QString kTable = QStringLiteral("QZ_FAST_NAME_TABLE");

// Every statement keys on FAST_ID.
CourierUpdateStatements statementsFor(const QStringList& columns)
{
    return updateStatementsFor(kTable, columns, QStringLiteral("FAST_ID"));
}

// A width of 0 is used for columns given no width.
TFieldsData column(const QString& name, const QString& caption, const QString& kind, int width = 0)
{
    TFieldsData rule;
    rule.fieldName = name;
    rule.caption = caption;
    rule.dataKind = kind;
    rule.displayWidth = width;
    return rule;
}

// The shared tail of both grids: who created and edited the row, and when.
TFieldsDataArray auditColumns()
{
    return {column(QStringLiteral("CREATE_NAME"), QStringLiteral("建档人员"), QStringLiteral("C")),
            column(QStringLiteral("CREATE_DATE"), QStringLiteral("建档日期"), QStringLiteral("D")),
            column(QStringLiteral("EDIT_NAME"), QStringLiteral("修改人员"), QStringLiteral("C")),
            column(QStringLiteral("EDIT_DATE"), QStringLiteral("修改日期"), QStringLiteral("D"))};
}

} // namespace

QString courierChooserSql()
{
    // Differs from courierListSql only in its spacing; it selects and orders the same rows.
    return QStringLiteral("SELECT  *  FROM  QZ_FAST_NAME_TABLE  ORDER BY  FAST_NAME");
}

QString courierListSql()
{
    return QStringLiteral("SELECT * FROM QZ_FAST_NAME_TABLE ORDER BY FAST_NAME");
}

CourierUpdateStatements courierChooserStatements()
{
    // Leaves out FAST_DEFAULT, the size and margin columns and PICTURE_EXTNAME, so saving from the
    // chooser never writes them.
    return statementsFor({QStringLiteral("FAST_ID"), QStringLiteral("FAST_NAME"), QStringLiteral("FAST_STANDARD_MONEY"),
                          QStringLiteral("NOTE"), QStringLiteral("CREATE_NAME"), QStringLiteral("CREATE_DATE"),
                          QStringLiteral("EDIT_NAME"), QStringLiteral("EDIT_DATE")});
}

CourierUpdateStatements courierListStatements()
{
    return statementsFor({QStringLiteral("FAST_ID"), QStringLiteral("FAST_NAME"), QStringLiteral("FAST_STANDARD_MONEY"),
                          QStringLiteral("FAST_DEFAULT"), QStringLiteral("NOTE"), QStringLiteral("FAST_NAME_WIDTH"),
                          QStringLiteral("FAST_NAME_HEIGHT"), QStringLiteral("FAST_TOP"), QStringLiteral("FAST_BOTTOM"),
                          QStringLiteral("FAST_LEFT"), QStringLiteral("PICTURE_EXTNAME"), QStringLiteral("CREATE_NAME"),
                          QStringLiteral("CREATE_DATE"), QStringLiteral("EDIT_NAME"), QStringLiteral("EDIT_DATE")});
}

TCheckData courierNameCheck()
{
    TCheckData check;
    // The single check part compares FAST_NAME against the table's FAST_NAME.
    check.parts[0] = {QStringLiteral("FAST_NAME"), QStringLiteral("FAST_NAME"), {}, QStringLiteral("C")};
    check.message = QStringLiteral("快递名称名称重复");
    check.fieldName = QStringLiteral("FAST_NAME");
    check.selectText = QStringLiteral("SELECT FAST_NAME FROM QZ_FAST_NAME_TABLE WHERE ");
    // With mustBeAbsent set, a name already in the table is refused with the message above.
    check.mustBeAbsent = true;
    return check;
}

TInsertDataArray courierChooserInsertRules(const QString& userName, const QString& workDate)
{
    // Audit values come first, then the rule that makes a new FAST_ID.
    TInsertDataArray rules = auditInsertRules(userName, workDate);
    rules.append(fastIdRule());
    return rules;
}

TInsertDataArray courierListInsertRules(const QString& userName, const QString& workDate)
{
    TInsertDataArray rules = courierChooserInsertRules(userName, workDate);
    TInsertData notDefault;
    notDefault.fieldName = QStringLiteral("FAST_DEFAULT");
    notDefault.caption = QStringLiteral("FAST_DEFAULT");
    notDefault.kind = QStringLiteral("A");
    // kNoText means every courier made in a list starts as not the default.
    notDefault.value = kNoText;
    rules.append(notDefault);
    return rules;
}

TFieldsDataArray courierChooserFieldRules()
{
    TFieldsDataArray rules{column(QStringLiteral("FAST_NAME"), QStringLiteral("快递名称"), QStringLiteral("C"), 20),
                           column(QStringLiteral("FAST_STANDARD_MONEY"), QStringLiteral("标准收费"), QStringLiteral("N"))};
    rules.append(auditColumns());
    return rules;
}

TFieldsDataArray courierListFieldRules()
{
    TFieldsDataArray rules{column(QStringLiteral("FAST_NAME"), QStringLiteral("快递名称"), QStringLiteral("C"), 20),
                           column(QStringLiteral("FAST_STANDARD_MONEY"), QStringLiteral("标准收费"), QStringLiteral("N")),
                           column(QStringLiteral("FAST_DEFAULT"), QStringLiteral("默认快递"), QStringLiteral("C")),
                           column(QStringLiteral("NOTE"), QStringLiteral("备注"), QStringLiteral("C"))};
    rules.append(auditColumns());
    return rules;
}

void setUpCourierList(TQZQuery& couriers, const QString& userName, const QString& workDate)
{
    const CourierUpdateStatements statements = courierListStatements();
    couriers.setTableName(kTable);
    couriers.setSql(courierListSql());
    // The three statements come from courierListStatements, so a list writes every courier column.
    couriers.setUpdateStatements(statements.insertSql, statements.modifySql, statements.deleteSql);
    couriers.SetFieldRules(courierListFieldRules());
    couriers.SetCheckRules({courierNameCheck()});
    couriers.SetInsertRules(courierListInsertRules(userName, workDate));
    couriers.SetEditRules(auditEditRules(userName, workDate));
}

void giveNewCourierSize(TQZQuery& couriers)
{
    // Writes into the current row; nothing is saved here.
    couriers.setFieldValue(QStringLiteral("FAST_NAME_HEIGHT"), kNewCourierHeight);
    couriers.setFieldValue(QStringLiteral("FAST_NAME_WIDTH"), kNewCourierWidth);
}

bool refusesSecondDefault(Database& db, const QString& fastId, const QString& defaultText)
{
    // Only a value that trims to kYesText is checked; any other value is never refused.
    if (defaultText.trimmed() != kYesText)
        return false;
    // The count leaves out this courier's own id. Example: if only courier A is default, re-saving
    // A counts 0 and passes, while saving B as default counts 1 and is refused.
    const double others = FetchNumber(db, QStringLiteral("SELECT Count(FAST_ID) FROM QZ_FAST_NAME_TABLE WHERE FAST_ID <> '")
                                              + sqlText(fastId) + QStringLiteral("' AND FAST_DEFAULT = '是'"));
    if (others <= 0)
        return false;
    ShowWarningMessage(QStringLiteral("只能有一个默认的快递"));
    return true;
}

void deleteCourier(TQZQuery& couriers, const QString& databaseDirectory)
{
    // Refuses while the row is being edited, so unsaved changes are never deleted along with it.
    if (!couriers.isOpen() || couriers.isEditing() || couriers.isEmpty() || couriers.recNo() < 0)
        throw SilentAbort();
    if (!AskQuestion(QStringLiteral("请确认是否删除")))
        throw SilentAbort();
    const QString fastId = couriers.fieldText(QStringLiteral("FAST_ID")).trimmed();
    Database& db = couriers.database();
    {
        // The layout rows are reached only through their courier: they go
        // with it or not at all.
        TransactionGuard transaction(db);
        // A failure here warns and aborts before the courier row is touched, leaving the scope
        // without commit.
        try {
            db.execute(QStringLiteral("DELETE FROM QZ_FAST_NAME_PRINT_TABLE WHERE FAST_ID = '") + sqlText(fastId)
                       + QLatin1Char('\''));
        } catch (const DatabaseError&) {
            ShowWarningMessage(QStringLiteral("数据删除过程发生错误"));
            throw SilentAbort();
        }
        // The person has already confirmed above, so the query's own confirmation is skipped.
        couriers.setSkipConfirmation(true);
        couriers.DeleteRecord();
        // Commits only once both the layout rows and the courier row are deleted.
        transaction.commit();
    }
    // Last: until the row is gone, its picture is still the courier's.
    removeCourierPicture(databaseDirectory, fastId);
}

void colorDefaultCourierRow(const TQZQuery& couriers, int row, bool selected, QColor& background, QColor& text)
{
    // A negative row, or a list that is not open, keeps the colours passed in.
    if (!couriers.isOpen() || row < 0)
        return;
    const int column = couriers.fieldIndex(QStringLiteral("FAST_DEFAULT"));
    // A list without a FAST_DEFAULT column also leaves every row unchanged.
    if (column < 0 || TQZQuery::displayText(couriers.rowValue(row, column)).trimmed() != kYesText)
        return;
    if (selected) {
        // A selected row keeps the selection background; only its text colour changes.
        text = kDefaultCourierSelectedText;
    } else {
        background = kDefaultCourierBackground;
        text = Qt::black;
    }
}

} // namespace qz
