/*
 * Builds the two callbacks the record editor calls. One opens the courier list and answers the
 * chosen courier. The other opens the waybill print window for the current record.
 */
#include "app/RecordEditorWindows.h"

#include "common/MessageRoutines.h"
#include "data/QZQueryUnit.h"
#include "waybill/CourierStatements.h"
#include "waybill/FastPrintFormUnit.h"
#include "waybill/SelectFastNameFormUnit.h"

namespace qz {

RecordEditorWindows recordEditorWindows(Database& db)
{
    RecordEditorWindows windows;
    // Both lambdas capture db by reference, so the database must outlive the returned windows.
    windows.chooseCourier = [&db](QWidget* parent, const TUserRights& courierRights) -> std::optional<ChosenCourier> {
        TSelectFastNameForm list(db, parent);
        list.Rights = courierRights;
        // A cancelled list answers nullopt, and the editor gets no courier.
        if (list.exec() != QDialog::Accepted)
            return std::nullopt;
        return ChosenCourier{list.chosenName(), list.chosenStandardMoney()};
    };
    windows.printRecord = [&db](QWidget* parent, TQZQuery& records) {
        TFastPrintForm form(db, records, parent);
        // One record is printed from the editor; the list is printed from the main window.
        form.button_all_print->hide();
        form.QueryFastName->setSql(courierListSql());
        form.QueryFastName->OpenQuery();
        // Without couriers the form would have nothing to print onto, so the warning is shown and
        // the window never opens.
        if (form.QueryFastName->isEmpty()) {
            ShowWarningMessage(QStringLiteral("没有快递名称资料，不可以打印快件记录"));
            return;
        }
        form.exec();
    };
    return windows;
}

} // namespace qz
