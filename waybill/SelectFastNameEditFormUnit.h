#pragma once

#include "forms/QZBasePopEditShowFormUnit.h"
#include "waybill/CourierPicture.h"

#include <functional>

namespace qz {

class TQZDBComboBox;
class TQZDBEdit;
class TQZNDBGrid;

// The courier editor of the layout designer. It works on the designer's
// own courier list (readied by setUpCourierList and opened), so the
// designer sees every change at once, and hands each picture it loads to
// `showPicture`, the designer's picture control.
class TSelectFastNameEditForm : public TQZBasePopEditShowForm {
    Q_OBJECT

public:
    TSelectFastNameEditForm(Database& db, TQZQuery* couriers, std::function<void(const CourierPicture&)> showPicture,
                            QWidget* parent = nullptr);

    TQZDBEdit* QZDBEdit_FAST_NAME;
    TQZDBEdit* QZDBEdit_FAST_STANDARD_MONEY;
    TQZDBEdit* QZDBEdit_NOTE;
    TQZDBComboBox* QZDBComboBox_FAST_DEFAULT;
    TQZNDBGrid* DBGrid;
    TQZPushButton* Button_Picture;

private:
    void addClick();
    void editClick();
    void saveClick();
    void deleteClick();
    void pictureClick();

    TQZQuery* m_couriers;
    std::function<void(const CourierPicture&)> m_showPicture;
    TFieldsDataArray m_fieldRules;
};

} // namespace qz
