#pragma once

#include "forms/QZDFormUnit.h"
#include "data/QZQueryRules.h"

class QGridLayout;

namespace qz {

class TQZDBEdit;
class TQZNDBGrid;

// The sender company window: the one row of SYS_COMPANY_TABLE in its boxes
// and grid, added once, edited and saved; delete, find and print are not
// offered. A child window of the main window, which it retitles through
// companySaved after every save.
class TCompanyForm : public TQZDForm {
    Q_OBJECT

public:
    explicit TCompanyForm(Database& db, QWidget* parent = nullptr);

    TQZDBEdit* QZDBEdit_COMPANY_NAME;
    TQZDBEdit* QZDBEdit_COMPANY_EMPLOYEE_NAME;
    TQZDBEdit* QZDBEdit_COMPANY_ADDRESS;
    TQZDBEdit* QZDBEdit_COMPANY_POSTCODE;
    TQZDBEdit* QZDBEdit_COMPANY_POSTCODE_WIDTH;
    TQZDBEdit* QZDBEdit_COMPANY_PHONE;
    TQZDBEdit* QZDBEdit_COMPANY_HANDSET_PHONE;
    TQZDBEdit* QZDBEdit_COMPANY_CITY;
    TQZDBEdit* QZDBEdit_COMPANY_PROVINCE;
    TQZDBEdit* QZDBEdit_NOTE;
    TQZNDBGrid* DBGrid;

signals:
    // The company was saved under this name (empty when it has none).
    void companySaved(const QString& companyName);

private:
    TQZDBEdit* addBox(const QString& field, const QString& caption, int maxBytes, int row, int column);
    void addClick();
    void editClick();
    void saveClick();

    TFieldsDataArray m_fieldRules;
    QGridLayout* m_boxLayout = nullptr;
};

} // namespace qz
