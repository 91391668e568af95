/*
 * Builds the modal one-record editor: the descendant's field panel over a fixed-height button
 * panel, with navigation buttons on the left and editing buttons on the right. Every button acts
 * through the shared FormCycle, and each one is registered with DS under its role. setDataSet
 * gives the cycle and DS the same data set. On show, the rights are looked up and applied through
 * DS. On each activation after the first, the cycle is told whether the save button is enabled.
 */
#include "forms/QZBasePopEditShowFormUnit.h"

#include "data/QZDataSourceUnit.h"
#include "data/QZQueryUnit.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace qz {

using Role = TQZDataSource::ButtonRole;

TQZBasePopEditShowForm::TQZBasePopEditShowForm(Database& db, QWidget* parent)
    : TQZBaseForm(db, FormFamily::BasePopEditShow, parent)
    , Panel1(new QFrame(this))
    , Panel2(new QFrame(this))
    , DS(new TQZDataSource(this))
{
    // Modal: closing hides it, and the creator reads it afterwards.
    setAttribute(Qt::WA_DeleteOnClose, false);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedHeight(70);
    // Focusing the panel makes the box being typed in give up its value.
    Panel2->setFocusPolicy(Qt::ClickFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Panel1, 1);
    layout->addWidget(Panel2);
    // buildButtons needs Panel2 and DS, which the initialiser list has already created.
    buildButtons();
}

void TQZBasePopEditShowForm::buildButtons()
{
    auto* row = new QHBoxLayout(Panel2);
    // nav makes a push button whose click calls the given FormCycle step through a member pointer;
    // &FormCycle::next, for example, makes the click call m_cycle.next().
    const auto nav = [this, row](const QString& name, const QString& caption, void (FormCycle::*step)()) {
        auto* button = new TQZPushButton(name, caption, Panel2);
        button->OnClick = [this, step] { (m_cycle.*step)(); };
        row->addWidget(button);
        return button;
    };
    button1_first = nav(QStringLiteral("button1_first"), QStringLiteral("首条"), &FormCycle::first);
    button1_prior = nav(QStringLiteral("button1_prior"), QStringLiteral("前条"), &FormCycle::prior);
    button1_next = nav(QStringLiteral("button1_next"), QStringLiteral("下条"), &FormCycle::next);
    button1_last = nav(QStringLiteral("button1_last"), QStringLiteral("末条"), &FormCycle::last);
    // The stretch pushes OK and the editing buttons to the right edge and keeps the navigation
    // buttons on the left.
    row->addStretch();
    button_Ok = addButton<TQZPushButton>(FormButton::Ok, QStringLiteral("button_Ok"), Panel2);
    Button_add = addButton<TQZPushButton>(FormButton::Add, QStringLiteral("Button_add"), Panel2);
    button_edit = addButton<TQZPushButton>(FormButton::Edit, QStringLiteral("button_edit"), Panel2);
    button_delete = addButton<TQZPushButton>(FormButton::Delete, QStringLiteral("button_delete"), Panel2);
    button_save = addButton<TQZPushButton>(FormButton::Save, QStringLiteral("button_save"), Panel2);
    button_cancel = addButton<TQZPushButton>(FormButton::Cancel, QStringLiteral("button_cancel"), Panel2);
    Button_Print = addButton<TQZPushButton>(FormButton::Print, QStringLiteral("Button_Print"), Panel2);
    button_close = addButton<TQZPushButton>(FormButton::Close, QStringLiteral("button_close"), Panel2);
    for (QWidget* button : std::initializer_list<QWidget*>{button_Ok, Button_add, button_edit, button_delete, button_save,
                                                            button_cancel, Button_Print, button_close})
        row->addWidget(button);

    // accept() ends the dialog only when the cycle's ok() returns true.
    button_Ok->OnClick = [this] {
        if (m_cycle.ok())
            accept();
    };
    wireEditingButtons(m_cycle, {Button_add, button_edit, button_delete, button_save, button_cancel}, Panel2);
    button_close->OnClick = [this] { close(); };

    DS->addButton(Role::Add, Button_add);
    DS->addButton(Role::Edit, button_edit);
    DS->addButton(Role::Delete, button_delete);
    DS->addButton(Role::Save, button_save);
    DS->addButton(Role::Cancel, button_cancel);
    DS->addButton(Role::Print, Button_Print);
    DS->addButton(Role::Close, button_close);
    // The navigation buttons are registered too, under the First to Last roles, so DS can set them
    // like the rest.
    DS->addButton(Role::First, button1_first);
    DS->addButton(Role::Prior, button1_prior);
    DS->addButton(Role::Next, button1_next);
    DS->addButton(Role::Last, button1_last);
}

void TQZBasePopEditShowForm::setDataSet(TQZQuery* dataSet)
{
    // The cycle and DS must point at one data set; setting only one of them would leave the button
    // handlers and DS on different data.
    m_cycle.setDataSet(dataSet);
    DS->setDataSet(dataSet);
}

void TQZBasePopEditShowForm::formShow()
{
    // The lookup uses ComposeName and ProgramName; with both empty, the rights stay as set and
    // lookedUp is false.
    const bool lookedUp = lookUpRights();
    applyRightsPlan(rightsOnShow(family(), Rights, lookedUp), *DS,
                    {Button_add, button_edit, button_delete, Button_Print, nullptr}, {});
}

bool TQZBasePopEditShowForm::formCloseQuery()
{
    return !m_cycle.refusesClose();
}

bool TQZBasePopEditShowForm::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate) {
        // The first activation comes when the dialog first appears and is only recorded. Each
        // later one, such as a return from another window, reports the save button's state to the
        // cycle.
        if (m_activatedOnce)
            m_cycle.reactivated(button_save->isEnabled());
        m_activatedOnce = true;
    }
    // The event is always passed on, so the base handling still runs.
    return TQZBaseForm::event(event);
}

} // namespace qz
