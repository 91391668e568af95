/*
 * Builds a single-query data form: a panel, a query, and a data source bound to that query. The
 * toolbar's editing buttons are wired to an editing cycle and its move buttons to navigation, both
 * over the same query, and each button is registered with the data source under its role. When the
 * form is shown, the user's rights are looked up and applied before the base show runs.
 */
#include "forms/QZDFormUnit.h"

#include "data/QZDataSourceUnit.h"
#include "data/QZQueryUnit.h"

#include <QFrame>
#include <QVBoxLayout>

namespace qz {

using Role = TQZDataSource::ButtonRole;

TQZDForm::TQZDForm(Database& db, QWidget* parent)
    : TQZAppForm(db, FormFamily::DForm, parent)
    , Panel1(new QFrame(this))
    , Query(new TQZQuery(db, QStringLiteral("Query"), this))
    , DS(new TQZDataSource(this))
{
    Panel1->setObjectName(QStringLiteral("Panel1"));
    clientLayout()->addWidget(Panel1, 1);
    Query->setSql(QStringLiteral("SELECT  *  FROM  "));
    DS->setObjectName(QStringLiteral("DS"));
    DS->setDataSet(Query);
    // The editing cycle and the navigation both work on Query, the same data set that DS shows.
    m_cycle.setDataSet(Query);
    m_navigation.setDataSet(Query);
    // Save and Cancel start disabled and Check is hidden before any rights or data-source state
    // are applied.
    button_save->setEnabled(false);
    button_cancel->setEnabled(false);
    button_check->hide();

    wireEditingButtons(m_cycle, {button_add, button_edit, button_delete, button_save, button_cancel}, ToolBar1);
    button_First->OnClick = [this] { m_navigation.first(); };
    button_Prior->OnClick = [this] { m_navigation.prior(); };
    button_next->OnClick = [this] { m_navigation.next(); };
    button_Last->OnClick = [this] { m_navigation.last(); };

    DS->addButton(Role::Add, button_add);
    DS->addButton(Role::Edit, button_edit);
    DS->addButton(Role::Delete, button_delete);
    DS->addButton(Role::Save, button_save);
    DS->addButton(Role::Cancel, button_cancel);
    DS->addButton(Role::Print, button_print);
    DS->addButton(Role::Check, button_check);
    DS->addButton(Role::Find, button_find);
    DS->addButton(Role::First, button_First);
    DS->addButton(Role::Prior, button_Prior);
    DS->addButton(Role::Next, button_next);
    DS->addButton(Role::Last, button_Last);
}

void TQZDForm::formShow()
{
    // The plan is derived from the form family, the current Rights and whether the lookup
    // succeeded. Rights is stored before the plan is applied to DS and to the five listed buttons,
    // and the base formShow runs last.
    const bool lookedUp = lookUpRights();
    const FormRightsPlan plan = rightsOnShow(family(), Rights, lookedUp);
    Rights = plan.rights;
    applyRightsPlan(plan, *DS,
                    {button_add, button_edit, button_delete, button_print, button_check}, {});
    TQZAppForm::formShow();
}

} // namespace qz
