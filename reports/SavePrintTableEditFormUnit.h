#pragma once

#include "forms/FormCycle.h"
#include "forms/FormShell.h"
#include "forms/QZEditUnit.h"
#include "reports/SavePrintTableEditRules.h"

#include <QFrame>

#include <functional>

class QLabel;

namespace qz {

class TQZDataSource;
class TQZNDBGrid;
class TQZQuery;

// The title box and the grid: Enter there chooses the row unless the row
// is being edited, when it moves on as everywhere else.
class TemplateListArea : public QFrame {
    Q_OBJECT

public:
    using QFrame::QFrame;

    std::function<bool()> OnEnter;
    Q_INVOKABLE bool handleEnterKey() { return OnEnter && OnEnter(); }
};

// The template list "报表模板资料录入编辑窗口": the catalogue rows of one
// window and kind, added, renamed and deleted here (a row goes together
// with its content), one chosen by "确定[F3]". The designer opens it to
// pick a template to open; after exec() answers Accepted, chosenEntry()
// is the chosen row.
class TSavePrintTableEditForm : public FormShell {
    Q_OBJECT

public:
    TSavePrintTableEditForm(const ReportTemplateStore& store, const QString& kind, QWidget* parent = nullptr);
    ~TSavePrintTableEditForm() override;

    // The row "确定" chose; empty before that.
    const CatalogueEntry& chosenEntry() const { return m_chosen; }
    const SavePrintTableEditRules& rules() const { return m_rules; }

    TemplateListArea* Panel1;
    QLabel* Label1;
    TQZDBEdit* QZDBEdit1; // "报表模板标题"
    TQZNDBGrid* DBGrid;
    QFrame* Panel2;
    TQZQuery* Query;
    TQZDataSource* DS;
    TQZPushButton* button_add;
    TQZPushButton* button_edit;
    TQZPushButton* button_delete;
    TQZPushButton* button_save;
    TQZPushButton* button_cancel;
    TQZPushButton* button_Ok;
    TQZPushButton* button_close;
    TQZPushButton* button_All;

protected:
    void formShow() override;
    bool formCloseQuery() override;

private:
    void buildButtons();
    void stateChanged();
    void save();
    void remove();
    void choose();

    SavePrintTableEditRules m_rules;
    FormCycle m_cycle{FormFamily::SelectEdit};
    CatalogueEntry m_chosen;
};

} // namespace qz
