/*
 * Reads and writes the client field configuration table. readClientFieldRows loads every
 * configured row through a TQZQuery. positionRow and offeredRow find what a settings position
 * holds: positions 1, address and remarks go to their fixed columns, the others to FIELD_ORDER.
 * applyFieldChoice checks a chooser's input and then either clears the position or runs saveChoice
 * inside one transaction. saveChoice removes the column the position gave up, checks that the
 * caption and column are unique, and writes an UPDATE or INSERT built by writeStatement. Each
 * answer carries either the caption to show or a message with the control to focus.
 */
#include "records/ClientFieldSettings.h"

#include "records/ClientFieldChoices.h"
#include "records/ClientFieldPlacement.h"
#include "data/DatabaseError.h"
#include "data/QZQueryUnit.h"
#include "data/ResultSet.h"
#include "data/SqlQuoting.h"
#include "data/SqlRoutines.h"
#include "common/SharedWords.h"

namespace qz {

namespace {

// Only the count in offeredRow uses this name; the other statements spell the table out.
const QString kTable = QStringLiteral("SYS_CLIENT_FIELD_TABLE");

// Copies one result row into a ClientFieldRow. Only FIELD_NAME is trimmed. Widths and order become
// 0 when their text is not a number, since QString::toInt returns 0 on failure.
ClientFieldRow rowOf(ResultSet& set)
{
    ClientFieldRow row;
    row.fieldName = set.text(QStringLiteral("FIELD_NAME")).trimmed();
    row.caption = set.text(QStringLiteral("FIELD_DISPLAY_NAME"));
    row.fieldType = set.text(QStringLiteral("FIELD_TYPE"));
    row.fieldWidth = set.text(QStringLiteral("FIELD_WIDTH")).toInt();
    row.displayWidth = set.text(QStringLiteral("FIELD_DISPLAY_WIDTH")).toInt();
    row.findType = set.text(QStringLiteral("FIELD_FIND_TYPE"));
    row.orderType = set.text(QStringLiteral("FIELD_ORDER_TYPE"));
    row.order = set.text(QStringLiteral("FIELD_ORDER")).toInt();
    return row;
}

// Gives the first row the statement yields, or nothing when it yields none; the row is copied out
// before the result set is released.
std::optional<ClientFieldRow> firstRow(Database& db, const QString& statement)
{
    const std::unique_ptr<ResultSet> set = OpenSql(db, statement);
    if (!set->first())
        return std::nullopt;
    return rowOf(*set);
}

// The default row for a fixed column: type and widths come from its chooser entry, input kind "T",
// no sort text and the given position. It expects clientFieldChoice to find the column.
ClientFieldRow offerOf(const QString& fieldName, const QString& caption, int position)
{
    const ClientFieldChoice* choice = clientFieldChoice(fieldName);
    return {choice->fieldName, caption, choice->fieldType, choice->fieldWidth, choice->displayWidth,
            QStringLiteral("T"), QString(), position};
}

// A refusal never carries a caption, only the message and the control to focus.
FieldChoiceOutcome refused(const QString& message, ChooserFocus focus = ChooserFocus::None)
{
    return {false, QString(), message, focus};
}

// Removes every row of the column; the name passes through sqlText before it is placed between the
// quotes.
QString deleteStatement(const QString& fieldName)
{
    return QStringLiteral("DELETE FROM SYS_CLIENT_FIELD_TABLE WHERE FIELD_NAME = '%1'").arg(sqlText(fieldName));
}

// The row as the chooser stores it: the entry's type and widths, the
// trimmed caption, choice input only where a pick list can serve it.
ClientFieldRow storedRow(const FieldChoiceInput& input, const ClientFieldChoice& choice)
{
    ClientFieldRow row;
    row.fieldName = choice.fieldName;
    row.caption = input.caption.trimmed();
    row.fieldType = choice.fieldType;
    row.fieldWidth = choice.fieldWidth;
    row.displayWidth = choice.displayWidth;
    // Only choice input on a String entry becomes "DT". For example, "选择输入" on a Date entry, or
    // direct input on any entry, keeps the entry's own find type.
    row.findType = input.inputKind == QString::fromUtf16(kChoiceInput) && choice.fieldType == u"String"
                       ? QStringLiteral("DT")
                       : choice.findType;
    // The sort flag is stored as the shared yes/no words, not as a number.
    row.orderType = input.sortField ? kYesText : kNoText;
    row.order = input.position;
    return row;
}

// UPDATE keys on FIELD_NAME and rewrites the other seven columns; INSERT writes all eight. Text
// goes through sqlText, and the three numbers are written unquoted.
QString writeStatement(const ClientFieldRow& row, bool exists)
{
    if (exists)
        return QStringLiteral("UPDATE SYS_CLIENT_FIELD_TABLE SET FIELD_DISPLAY_NAME = '%1', FIELD_TYPE = '%2', "
                              "FIELD_WIDTH = %3, FIELD_DISPLAY_WIDTH = %4, FIELD_FIND_TYPE = '%5', "
                              "FIELD_ORDER_TYPE = '%6', FIELD_ORDER = %7 WHERE FIELD_NAME = '%8'")
            .arg(sqlText(row.caption), sqlText(row.fieldType))
            .arg(row.fieldWidth)
            .arg(row.displayWidth)
            .arg(sqlText(row.findType), sqlText(row.orderType))
            .arg(row.order)
            .arg(sqlText(row.fieldName));
    return QStringLiteral("INSERT INTO SYS_CLIENT_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, "
                          "FIELD_WIDTH, FIELD_DISPLAY_WIDTH, FIELD_FIND_TYPE, FIELD_ORDER_TYPE, FIELD_ORDER) "
                          "VALUES ('%1', '%2', '%3', %4, %5, '%6', '%7', %8)")
        .arg(sqlText(row.fieldName), sqlText(row.caption), sqlText(row.fieldType))
        .arg(row.fieldWidth)
        .arg(row.displayWidth)
        .arg(sqlText(row.findType), sqlText(row.orderType))
        .arg(row.order);
}

const QString kSaveError = QStringLiteral("设置保存错误");

// A key field's position cannot be emptied, so the person is sent back to the caption. A single
// DELETE runs directly, without the transaction that saving uses. A position that held no column
// deletes nothing and still answers with "未定义".
FieldChoiceOutcome clearPosition(Database& db, const FieldChoiceInput& input)
{
    if (isKeyField(input.currentField))
        return refused(QStringLiteral("该字段是关键字段,必须输入字段名称"), ChooserFocus::Caption);
    if (!input.currentField.isEmpty() && !ExecSql(db, deleteStatement(input.currentField)))
        return refused(kSaveError);
    return {true, QString::fromUtf16(kUndefinedCaption), QString(), ChooserFocus::None};
}

// The writing steps, inside the caller's transaction: a refusal returns
// before the commit and the transaction takes the deletion back.
FieldChoiceOutcome saveChoice(Database& db, const FieldChoiceInput& input, const ClientFieldChoice& choice)
{
    // The row is built before anything is deleted; its column may differ from the one the position
    // holds now.
    const ClientFieldRow row = storedRow(input, choice);
    // A change of column drops the old column's row first. For example, when position 5 goes from
    // FIELD_A to FIELD_B, FIELD_A's row is deleted and FIELD_B is then inserted, or refused if it
    // is already placed elsewhere. An unchanged column is kept and updated in place later.
    if (!input.currentField.isEmpty() && choice.fieldName != input.currentField
        && !ExecSql(db, deleteStatement(input.currentField)))
        return refused(kSaveError);

    // Counts other columns that already use this caption. The row's own column is left out, so
    // saving an unchanged caption passes.
    double sameCaption = 0;
    try {
        sameCaption = FetchNumber(db, QStringLiteral("SELECT Count(FIELD_NAME) FROM SYS_CLIENT_FIELD_TABLE WHERE "
                                                     "FIELD_DISPLAY_NAME = '%1' AND FIELD_NAME <> '%2'")
                                          .arg(sqlText(row.caption), sqlText(row.fieldName)));
    } catch (const DatabaseError&) {
        return refused(kSaveError);
    }
    if (sameCaption > 0)
        return refused(QStringLiteral("字段名称重复"), ChooserFocus::Caption);

    std::optional<ClientFieldRow> existing;
    try {
        existing = firstRow(db, QStringLiteral("SELECT * FROM SYS_CLIENT_FIELD_TABLE WHERE FIELD_NAME = '%1'")
                                    .arg(sqlText(row.fieldName)));
    } catch (const DatabaseError&) {
        return refused(QStringLiteral("数据库打开错误"));
    }
    // The position's own row is read by its column, so any other row of
    // this column sits at another position.
    if (existing && existing->fieldName != input.currentField)
        return refused(QStringLiteral("该字段已被定义为：") + existing->caption + QStringLiteral("\n不能重复定义"),
                       ChooserFocus::Field);

    // A row found here belongs to the column the position already holds and is updated; with no
    // row the column is new and is inserted.
    if (!ExecSql(db, writeStatement(row, existing.has_value())))
        return refused(kSaveError);
    // The accepted caption is the trimmed one that was written.
    return {true, row.caption, QString(), ChooserFocus::None};
}

} // namespace

// Ordering by FIELD_ORDER puts positions 1 to 20 first, then the address at 21 and the remarks at
// 26.
QString clientFieldListSql()
{
    return QStringLiteral("SELECT  *  FROM  SYS_CLIENT_FIELD_TABLE ORDER BY FIELD_ORDER");
}

// A statement already set on the query is kept; the configuration's statement is filled in only
// when the query's text is blank. The query is closed before its text is read or changed.
ClientFieldRows readClientFieldRows(TQZQuery& query)
{
    query.CloseQuery();
    if (query.sql().trimmed().isEmpty())
        query.setSql(clientFieldListSql());
    query.OpenQuery();
    ClientFieldRows rows;
    for (bool more = query.first(); more; more = query.next()) {
        ClientFieldRow row;
        row.fieldName = query.fieldText(QStringLiteral("FIELD_NAME")).trimmed();
        row.caption = query.fieldText(QStringLiteral("FIELD_DISPLAY_NAME"));
        row.fieldType = query.fieldText(QStringLiteral("FIELD_TYPE"));
        row.fieldWidth = query.fieldText(QStringLiteral("FIELD_WIDTH")).toInt();
        row.displayWidth = query.fieldText(QStringLiteral("FIELD_DISPLAY_WIDTH")).toInt();
        row.findType = query.fieldText(QStringLiteral("FIELD_FIND_TYPE"));
        row.orderType = query.fieldText(QStringLiteral("FIELD_ORDER_TYPE"));
        row.order = query.fieldText(QStringLiteral("FIELD_ORDER")).toInt();
        rows.append(row);
    }
    // Leaves the query on its first row after the scan, for the other readers that share it.
    query.first();
    return rows;
}

// The three fixed positions are found by column, so they are found whatever FIELD_ORDER they are
// stored with. Every other value, in range or not, takes the first row whose FIELD_ORDER equals
// it.
std::optional<ClientFieldRow> positionRow(Database& db, int position)
{
    QString where;
    if (position == 1)
        where = QStringLiteral("FIELD_NAME = 'CLIENT_ORDER_ID'");
    else if (position == kAddressPosition)
        where = QStringLiteral("FIELD_NAME = 'CLIENT_ADD'");
    else if (position == kRemarksPosition)
        where = QStringLiteral("FIELD_NAME = 'TEXT_NOTE'");
    else
        where = QStringLiteral("FIELD_ORDER = %1").arg(position);
    return firstRow(db, QStringLiteral("SELECT * FROM SYS_CLIENT_FIELD_TABLE WHERE ") + where);
}

ClientFieldRow offeredRow(Database& db, int position)
{
    if (std::optional<ClientFieldRow> row = positionRow(db, position))
        return *row;
    if (position == 1) {
        // An empty table marks a first-time setup, which is offered "订单编号"; once any row exists,
        // position 1 without its own row is offered "记录编号".
        const bool nothingConfigured = FetchNumber(db, QStringLiteral("SELECT Count(FIELD_NAME) FROM ") + kTable) == 0;
        return offerOf(QStringLiteral("CLIENT_ORDER_ID"),
                       nothingConfigured ? QStringLiteral("订单编号") : QStringLiteral("记录编号"), position);
    }
    if (position == kAddressPosition)
        return offerOf(QStringLiteral("CLIENT_ADD"), QStringLiteral("客户地址"), position);
    if (position == kRemarksPosition)
        return offerOf(QStringLiteral("TEXT_NOTE"), QStringLiteral("备注"), position);
    // An open position comes back with an empty column name and only its order set.
    ClientFieldRow none;
    none.order = position;
    return none;
}

FieldChoiceOutcome applyFieldChoice(Database& db, const FieldChoiceInput& input)
{
    // A caption of spaces only counts as empty and clears the position.
    if (input.caption.trimmed().isEmpty())
        return clearPosition(db, input);

    // The checks run in order: entry in range, then input kind, then the remarks column only at
    // the remarks position. The first one that fails decides the message and focus.
    const QList<ClientFieldChoice>& choices = clientFieldChoices();
    if (input.entry < 0 || input.entry >= choices.size())
        return refused(QStringLiteral("必须选择一个字段"), ChooserFocus::Field);
    if (input.inputKind.isEmpty())
        return refused(QStringLiteral("必须选择输入方式"), ChooserFocus::InputKind);
    const ClientFieldChoice& choice = choices[input.entry];
    if (choice.fieldName == u"TEXT_NOTE" && input.position != kRemarksPosition)
        return refused(QStringLiteral("最后一个字段才能是\"备注字段\""), ChooserFocus::Field);

    // The guard is committed only for an accepted outcome; a refusal returns without committing.
    try {
        TransactionGuard transaction(db);
        FieldChoiceOutcome outcome = saveChoice(db, input, choice);
        if (outcome.accepted)
            transaction.commit();
        return outcome;
    } catch (const DatabaseError&) {
        // Beginning or committing failed; the guard has rolled back.
        return refused(kSaveError);
    }
}

} // namespace qz
