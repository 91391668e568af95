#pragma once

#include "forms/FormCycle.h"
#include "forms/FormShell.h"
#include "data/UserRightsUnit.h"

class QFrame;

namespace qz {

class TQZDataSource;
class TQZNDBGrid;
class TQZQuery;

// The modal list: the descendant's header fields in Panel3, the grid over
// Query, the edit buttons at the bottom. It adds freely unless a program
// name says otherwise. Closing hides it; its creator frees it after exec().
class TQZAppPopForm : public FormShell {
    Q_OBJECT

public:
    explicit TQZAppPopForm(Database& db, QWidget* parent = nullptr);

    QString ComposeName;
    QString ProgramName;
    TUserRights Rights; // add is on until a lookup says otherwise

    QFrame* Panel3;
    TQZNDBGrid* DBGrid;
    QFrame* Panel2;
    TQZQuery* Query;
    TQZDataSource* DS;
    TQZPushButton* button_Ok;
    TQZPushButton* button_add;
    TQZPushButton* button_edit;
    TQZPushButton* button_delete;
    TQZPushButton* button_save;
    TQZPushButton* button_cancel;
    TQZPushButton* button_find;
    TQZPushButton* Button_Print;
    TQZPushButton* button_close;

protected:
    void formShow() override;
    bool formCloseQuery() override;

    FormCycle m_cycle{FormFamily::AppPop};
};

} // namespace qz
