#pragma once

#include "data/QZControl.h"
#include "data/UserRightsUnit.h"

#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class QWidget;

namespace qz {

class TQZQuery;

// What the record editor decides without a screen.

// The pick-list table of a column chosen from a list (TEXT_FIELD1 …
// TEXT_FIELD9, CLIENT_EMPLOYEE_NAME); empty for any other column.
QString clientPickListTable(const QString& fieldName);

// "必须输入" + caption when the order number is blank after trimming;
// empty when it may be saved.
QString missingOrderNumberMessage(const QString& orderNumber, const QString& caption);

// Why the editor's print button prints nothing: no right to browse the
// couriers, or no record; empty when it may go on.
QString recordPrintRefusal(const TUserRights& courierRights, bool noRecords);

// The courier a person chose in the courier list.
struct ChosenCourier {
    QString name;          // FAST_NAME
    QVariant standardMoney; // FAST_STANDARD_MONEY
};

// The windows of other subsystems the record editor opens; the main window
// supplies them, since the editor knows only its own subsystem.
struct RecordEditorWindows {
    // Shows the courier list with the given rights; empty when cancelled.
    std::function<std::optional<ChosenCourier>(QWidget* parent, const TUserRights& courierRights)> chooseCourier;
    // Opens the waybill print window on the current record of `records`,
    // without batch printing; it refuses, with its message, when no courier exists.
    std::function<void(QWidget* parent, TQZQuery& records)> printRecord;
};

// Points the record list's order-number check at the editor's box, with the
// caption's message, while the editor is open; the box the check had before
// is put back when the hold ends, since the list outlives the editor and
// other windows save through it. Does nothing when the list has no such check.
class OrderNumberCheckHold {
public:
    OrderNumberCheckHold(TQZQuery& records, QZControl* box, const QString& caption);
    ~OrderNumberCheckHold();
    OrderNumberCheckHold(const OrderNumberCheckHold&) = delete;
    OrderNumberCheckHold& operator=(const OrderNumberCheckHold&) = delete;

    bool active() const { return m_active; }

private:
    QPointer<TQZQuery> m_records;
    QZControlRef m_previousFocus;
    bool m_active = false;
};

} // namespace qz
