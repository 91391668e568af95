#pragma once

#include "forms/FormButtons.h"
#include "forms/QZListBoxUnit.h"
#include "records/SearchValueBoxes.h"

#include <QDialog>

class QGroupBox;
class QRadioButton;

namespace qz {

class FormKeyRouter;

// The search window of several conditions joined by "and" and "or". Its
// component keeps the session; the window shows it and changes it.
class TQZFindForm : public QDialog {
    Q_OBJECT

public:
    explicit TQZFindForm(SearchSession& session, QWidget* parent = nullptr);

    SearchBoxes* boxes() const { return m_boxes; }

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    TQZComboBox* ComboBox1;
    TQZComboBox* ComboBox2;
    TQZEdit* TextEdit;
    SearchDateEdit* DateEdit;
    TQZComboBox* ComboBox3;
    TQZPushButton* DownButton;
    QGroupBox* GroupBox1;
    QRadioButton* AndButton;
    QRadioButton* OrButton;
    TQZListBox* ListBox1;
    TQZPushButton* ClearButton;
    TQZPushButton* SureButton;
    TQZPushButton* AllDataButton;
    TQZPushButton* CloseButton;

    // Before each showing: caption, look, the first column and relation.
    void prepare(const SearchWindowSetup& setup);

    // The list shows the session's conditions again (after a change from outside).
    void showConditions();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildLayout();
    void addCondition();
    void removeCondition();
    void sureClick();
    void chooseAllData();
    void refuse(const SearchRefusal& refusal);
    void updateButtons();

    SearchSession& m_session;
    SearchBoxes* m_boxes;
    FormKeyRouter* m_keys;
};

} // namespace qz
