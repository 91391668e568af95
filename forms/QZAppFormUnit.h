#pragma once

#include "forms/FormCycle.h"
#include "forms/QZBaseFormUnit.h"

class QFrame;
class QHBoxLayout;
class QVBoxLayout;

namespace qz {

// A window with a tool bar of large buttons over its owner. The
// navigation buttons and Button_Other are hidden until a descendant shows
// them; only close and confirm act here, the descendant gives the others
// their handlers. Frees itself when it is closed.
class TQZAppForm : public TQZBaseForm {
    Q_OBJECT

public:
    explicit TQZAppForm(Database& db, QWidget* parent = nullptr);

    bool Confirmed() const { return m_cycle.confirmed(); }

    QFrame* CoolBar1;
    QFrame* ToolBar1;
    TQZToolButton* button_add;
    TQZToolButton* button_edit;
    TQZToolButton* button_delete;
    TQZToolButton* button_save;
    TQZToolButton* button_cancel;
    TQZToolButton* button_find;
    TQZToolButton* button_First;
    TQZToolButton* button_Prior;
    TQZToolButton* button_next;
    TQZToolButton* button_Last;
    TQZToolButton* Button_Other;
    TQZToolButton* button_check;
    TQZToolButton* button_print;
    TQZToolButton* button_close;

protected:
    TQZAppForm(Database& db, FormFamily family, QWidget* parent);

    void formShow() override;
    // The area under the tool bar for the descendant's controls.
    QVBoxLayout* clientLayout() const { return m_clientLayout; }

    FormCycle m_cycle;

private:
    TQZToolButton* addTool(const QString& name, const QString& caption);
    QHBoxLayout* m_toolLayout;
    QVBoxLayout* m_clientLayout;
};

} // namespace qz
