/*
 * Builds the modal list window: a fixed-height header panel, a grid over Query and a bottom row of
 * push buttons. The grid, the data source DS and the FormCycle all work on the same Query. The
 * editing buttons are wired to the cycle by wireEditingButtons and registered with DS under their
 * roles. On show, the user's rights are looked up and turned into a plan that replaces Rights and
 * sets the buttons through DS. OK accepts only when the cycle agrees, and a close goes ahead only
 * when the cycle does not refuse it.
 */
#include "forms/QZAppPopFormUnit.h"

#include "forms/QZNDBGridUnit.h"
#include "data/QZDataSourceUnit.h"
#include "data/QZQueryUnit.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace qz {

using Role = TQZDataSource::ButtonRole;

TQZAppPopForm::TQZAppPopForm(Database& db, QWidget* parent)
    : FormShell(db, FormFamily::AppPop, parent)
    , Panel3(new QFrame(this))
    , DBGrid(new TQZNDBGrid(this))
    , Panel2(new QFrame(this))
    , Query(new TQZQuery(db, QStringLiteral("Query"), this))
    , DS(new TQZDataSource(this))
{
    // Add is on before any lookup, so a form without program names keeps adding allowed; formShow
    // may replace this with the looked-up rights.
    Rights.add = true;
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFixedHeight(95);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->setDataSet(Query);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFocusPolicy(Qt::ClickFocus);
    DS->setObjectName(QStringLiteral("DS"));
    DS->setDataSet(Query);
    // The cycle gets its data set here, before any button handler can run.
    m_cycle.setDataSet(Query);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Panel3);
    layout->addWidget(DBGrid, 1);
    layout->addWidget(Panel2);
    auto* row = new QHBoxLayout(Panel2);
    row->addStretch();
    button_Ok = addButton<TQZPushButton>(FormButton::Ok, QStringLiteral("button_Ok"), Panel2);
    button_add = addButton<TQZPushButton>(FormButton::Add, QStringLiteral("button_add"), Panel2);
    button_edit = addButton<TQZPushButton>(FormButton::Edit, QStringLiteral("button_edit"), Panel2);
    button_delete = addButton<TQZPushButton>(FormButton::Delete, QStringLiteral("button_delete"), Panel2);
    button_save = addButton<TQZPushButton>(FormButton::Save, QStringLiteral("button_save"), Panel2);
    button_cancel = addButton<TQZPushButton>(FormButton::Cancel, QStringLiteral("button_cancel"), Panel2);
    button_find = addButton<TQZPushButton>(FormButton::Find, QStringLiteral("button_find"), Panel2);
    Button_Print = addButton<TQZPushButton>(FormButton::Print, QStringLiteral("Button_Print"), Panel2);
    button_close = addButton<TQZPushButton>(FormButton::Close, QStringLiteral("button_close"), Panel2);
    for (TQZPushButton* b : {button_Ok, button_add, button_edit, button_delete, button_save, button_cancel,
                             button_find, Button_Print, button_close})
        row->addWidget(b);

    // accept() ends the dialog only when the cycle's ok() returns true; otherwise the window stays
    // open.
    button_Ok->OnClick = [this] {
        if (m_cycle.ok())
            accept();
    };
    wireEditingButtons(m_cycle, {button_add, button_edit, button_delete, button_save, button_cancel}, Panel2);
    button_close->OnClick = [this] { close(); };

    // Each button is registered with DS under its role, and applyRightsPlan reaches the buttons
    // through DS.
    DS->addButton(Role::Add, button_add);
    DS->addButton(Role::Edit, button_edit);
    DS->addButton(Role::Delete, button_delete);
    DS->addButton(Role::Save, button_save);
    DS->addButton(Role::Cancel, button_cancel);
    DS->addButton(Role::Print, Button_Print);
    DS->addButton(Role::Find, button_find);
    DS->addButton(Role::Close, button_close);
}

void TQZAppPopForm::formShow()
{
    // lookedUp tells rightsOnShow whether the rights came from the lookup or are still as the
    // creator set them.
    const bool lookedUp = lookUpRights(ComposeName, ProgramName, Rights);
    const FormRightsPlan plan = rightsOnShow(family(), Rights, lookedUp);
    Rights = plan.rights;
    applyRightsPlan(plan, *DS, {button_add, button_edit, button_delete, Button_Print, nullptr}, {});
    if (button_Ok->isEnabled() && button_Ok->isVisible())
        button_Ok->setFocus();
    // The grid is focused last, so it holds the focus when the window appears.
    DBGrid->setFocus();
}

bool TQZAppPopForm::formCloseQuery()
{
    // Returning false keeps the window open.
    return !m_cycle.refusesClose();
}

} // namespace qz
