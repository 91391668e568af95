#pragma once

#include "forms/FormCycle.h"
#include "forms/FormShell.h"
#include "forms/QZEditUnit.h"
#include "data/QZQueryRules.h"

class QFrame;
class QLabel;

namespace qz {

class TQZDataSource;
class TQZNDBGrid;
class TQZQuery;

// The search box of the pick-list editor: Enter searches and the focus stays.
class SelectEditSearchBox : public TQZEdit {
    Q_OBJECT

public:
    using TQZEdit::TQZEdit;

    // Takes Enter before the form's navigation would move on.
    Q_INVOKABLE bool handleEnterKey();

signals:
    void searchRequested();
};

// Editor and chooser of a one-column pick list with its audit columns.
// The creator calls Setup with the column, its label and the table, shows
// the form modally and, on OK, reads the chosen value from Query.
class TSelectEditForm : public FormShell {
    Q_OBJECT

public:
    explicit TSelectEditForm(Database& db, QWidget* parent = nullptr);
    ~TSelectEditForm() override;

    void Setup(const QString& column, const QString& label, const QString& table);
    QString chosenValue() const;

    QFrame* Panel1;
    QLabel* Label1;
    TQZDBEdit* QZDBEdit1;
    SelectEditSearchBox* QZEdit1;
    TQZNDBGrid* DBGrid;
    QFrame* Panel2;
    TQZQuery* Query;
    TQZDataSource* DS;
    TQZPushButton* button_add;
    TQZPushButton* button_edit;
    TQZPushButton* button_delete;
    TQZPushButton* button_save;
    TQZPushButton* button_cancel;
    TQZPushButton* button_All;
    TQZPushButton* button_Ok;
    TQZPushButton* button_close;

protected:
    void formShow() override;
    bool formCloseQuery() override;

private:
    void buildButtons();
    void stateChanged();
    void search();
    void showAll();
    void save();
    void choose();
    void showCurrentValue();
    void fitGridColumns();

    FormCycle m_cycle{FormFamily::SelectEdit};
    QString m_column;
    QString m_label;
    QString m_table;
    QString m_listSql;
    TFieldsDataArray m_fieldRules;
    TCheckDataArray m_checkRules;
    TInsertDataArray m_insertRules;
    TEditDataArray m_editRules;
};

} // namespace qz
