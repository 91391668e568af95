#pragma once

#include "forms/QZDFormUnit.h"
#include "users/RightsEditor.h"

#include <functional>
#include <memory>

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QToolButton;
class QWidget;

namespace qz {

class TQZDBComboBox;
class TQZDBEdit;
class TQZDBLookupComboBox;
class TQZDBLookupListBox;
class TQZNDBGrid;
class TQZPageControl;

// The one-condition search the user list offers. It belongs to the record
// search, which this window cannot name; the main window hands it over.
struct UserSearch {
    // Asks for a condition over the given fields: false when the person
    // gave up, else `allData` or the condition's expression.
    std::function<bool(const TFieldsDataArray& fields, bool& allData, QString& expression)> choose;
    // Runs the statement on the list and tells the person what was found.
    std::function<void(TQZQuery& query, const QString& sql)> run;
};

// The user management window: the user list with its editing cycle on the
// first page, the rights editor on the second. Whoever opens it may add,
// edit, delete and print here. Frees itself on close, after which the rows
// of users deleted meanwhile go.
class TUserForm : public TQZDForm {
    Q_OBJECT

public:
    explicit TUserForm(Database& db, QWidget* parent = nullptr);
    ~TUserForm() override;

    int HelpContext = 27;
    UserSearch Search;

    TQZPageControl* PageControl1;
    QWidget* SheetUser;
    QWidget* SheetUserRight;
    TQZDBEdit* QZDBEdit1;     // USE_ID
    TQZDBEdit* QZDBEdit2;     // USE_NAME
    TQZDBComboBox* QZDBComboBox1; // STOP_RIGHT
    TQZDBEdit* QZDBEdit3;     // NOTE
    TQZNDBGrid* DBGrid;

    TQZQuery* QyCompose;
    TQZQuery* QyProgram;
    TQZDBLookupListBox* QZDBListBoxUser;
    TQZDBLookupComboBox* QZDBComboBoxCompose;
    TQZDBLookupListBox* QZDBListBoxProgram;
    QWidget* Panel6;
    QGroupBox* GroupBox1;
    QCheckBox* CB1; // " 编辑"
    QCheckBox* CB2; // " 浏览"
    QCheckBox* CB3; // " 打印"
    QCheckBox* CB4; // " 审核"
    QToolButton* SpeedButtonAll;    // "全选"
    QToolButton* SpeedButtonInvert; // "反选"

    // The user list report and its preview.
    void PrintUserList();

signals:
    // The window closed: rights may have changed since it opened.
    void rightsEdited();

protected:
    void formShow() override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildUserPage();
    QWidget* buildRightsPage();
    TQZDBEdit* addBox(QWidget* page, QGridLayout* grid, const QString& field, const QString& caption,
                      int maxBytes, int row, int column);
    void stateChanged();
    void pageChanged(int index);
    void userIdTyped(const QString& text);

    void addClick();
    void editClick();
    void saveClick();
    void deleteClick();
    void findClick();

    void groupChanged();
    void loadRights();
    void showRights(const RightBoxes& boxes);
    RightsSelection rightsSelection() const;
    QCheckBox* box(RightBox which) const;

    std::unique_ptr<RightsEditor> m_rights;
    bool m_userChosen = false;
    bool m_programChosen = false;
};

} // namespace qz
