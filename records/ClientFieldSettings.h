#pragma once

#include "records/ClientFieldRow.h"

#include <optional>

namespace qz {

class Database;
class TQZQuery;

// The configuration's statement; every reader takes it this way.
QString clientFieldListSql();

// Reopens the configuration query on the configuration's statement and
// reads its rows.
ClientFieldRows readClientFieldRows(TQZQuery& query);

// The row a position holds: 1 the order number's, 21 the address's, 26 the
// remarks', 2 to 20 the row stored at that position.
std::optional<ClientFieldRow> positionRow(Database& db, int position);

// What the chooser offers for a position: its row, or without one the
// order number "记录编号" at 1 ("订单编号" while nothing at all is
// configured), the address "客户地址" at 21, the remarks "备注" at 26, and
// an empty row at 2 to 20.
ClientFieldRow offeredRow(Database& db, int position);

// Where the chooser puts the focus after a refusal.
enum class ChooserFocus { None, Caption, Field, InputKind };

// What the person chose for a position.
struct FieldChoiceInput {
    int position = 0;
    QString currentField;   // the column the position holds now; empty for none
    QString caption;        // as typed
    int entry = -1;         // the chosen entry of clientFieldChoices(); -1 for none
    QString inputKind;      // "直接输入", "选择输入", or empty for none
    bool sortField = false;
};

// The answer to a choice: accepted with the caption the position now shows,
// or refused with its message and the control to focus.
struct FieldChoiceOutcome {
    bool accepted = false;
    QString caption;
    QString message;
    ChooserFocus focus = ChooserFocus::None;
};

// Applies a choice. An empty caption clears the position (refused for the
// order number, address and remarks). Otherwise the checks run in order and
// the position's row is replaced or written. Everything a choice writes
// happens in one transaction, so a refusal or failure leaves the
// configuration as it was.
FieldChoiceOutcome applyFieldChoice(Database& db, const FieldChoiceInput& input);

} // namespace qz
