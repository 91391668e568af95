#pragma once

#include "forms/FormCycle.h"
#include "forms/QZBaseFormUnit.h"

class QFrame;

namespace qz {

class TQZDataSource;
class TQZQuery;

// The modal one-record editor: the descendant's fields in Panel1, the
// button panel at the bottom, the editing cycle over the data set the
// descendant names. It only hides when closed; its creator frees it after
// exec() returns.
class TQZBasePopEditShowForm : public TQZBaseForm {
    Q_OBJECT

public:
    explicit TQZBasePopEditShowForm(Database& db, QWidget* parent = nullptr);

    // The data set edited; the form never owns it.
    void setDataSet(TQZQuery* dataSet);
    TQZQuery* dataSet() const { return m_cycle.dataSet(); }
    // Set by the add button: a record is being added.
    bool adding() const { return m_cycle.adding(); }

    QFrame* Panel1;
    QFrame* Panel2;
    TQZDataSource* DS;
    TQZPushButton* button_Ok;
    TQZPushButton* Button_add;
    TQZPushButton* button_edit;
    TQZPushButton* button_delete;
    TQZPushButton* button_save;
    TQZPushButton* button_cancel;
    TQZPushButton* Button_Print;
    TQZPushButton* button_close;
    TQZPushButton* button1_first;
    TQZPushButton* button1_prior;
    TQZPushButton* button1_next;
    TQZPushButton* button1_last;

protected:
    void formShow() override;
    bool formCloseQuery() override;
    bool event(QEvent* event) override;

    FormCycle m_cycle{FormFamily::BasePopEditShow};

private:
    void buildButtons();
    bool m_activatedOnce = false;
};

} // namespace qz
