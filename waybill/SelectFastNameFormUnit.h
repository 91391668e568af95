#pragma once

#include "forms/QZAppPopFormUnit.h"
#include "data/QZQueryRules.h"

namespace qz {

class TQZDBEdit;

// The courier chooser of the record editor: the couriers by name, the
// chosen one's name, fee and note above the grid. "确定[F3]" or a double
// click on a courier closes with result 1; the caller then takes
// chosenName() and chosenStandardMoney(). It adds, edits and deletes nothing.
class TSelectFastNameForm : public TQZAppPopForm {
    Q_OBJECT

public:
    explicit TSelectFastNameForm(Database& db, QWidget* parent = nullptr);

    QString chosenName() const;
    QVariant chosenStandardMoney() const;

    TQZDBEdit* QZDBEdit_FAST_NAME;
    TQZDBEdit* QZDBEdit_FAST_STANDARD_MONEY;
    TQZDBEdit* QZDBEdit_NOTE;

protected:
    void formShow() override;

private:
    TFieldsDataArray m_fieldRules;
};

} // namespace qz
