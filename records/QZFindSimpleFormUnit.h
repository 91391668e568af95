/*
 * A dialog for a search with a single condition. It holds the shared field, relation and value
 * boxes of a SearchSession, plus OK, all-data and close buttons, and prepare must run before each
 * showing to set the caption, look, first column and relation.
 */
#pragma once

#include "forms/FormButtons.h"
#include "records/SearchValueBoxes.h"

#include <QDialog>

namespace qz {

class FormKeyRouter;

// The search window of exactly one condition.
class TQZFindSimpleForm : public QDialog {
    Q_OBJECT

public:
    explicit TQZFindSimpleForm(SearchSession& session, QWidget* parent = nullptr);

    SearchBoxes* boxes() const { return m_boxes; }

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    TQZComboBox* ComboBox1;
    TQZComboBox* ComboBox2;
    TQZEdit* TextEdit;
    SearchDateEdit* DateEdit;
    TQZComboBox* ComboBox3;
    TQZPushButton* SureButton;
    TQZPushButton* AllDataButton;
    TQZPushButton* CloseButton;

    // Before each showing: caption, look, the first column and relation.
    void prepare(const SearchWindowSetup& setup);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void sureClick();
    void chooseAllData();

    // Held by reference, so the session must outlive the dialog.
    SearchSession& m_session;
    SearchBoxes* m_boxes;
    FormKeyRouter* m_keys;
};

} // namespace qz
