/*
 * Wraps the one-condition search window in a component: the window is made once over the session
 * it shares, and each call forwards to the session or the window.
 */
#include "records/FindSimpleDialogUnit.h"

#include "records/QZFindSimpleFormUnit.h"

namespace qz {

TFindSimpleFormDialog::TFindSimpleFormDialog(QObject* owner)
    : QObject(owner)
    , m_form(std::make_unique<TQZFindSimpleForm>(m_session))
{
}

TFindSimpleFormDialog::~TFindSimpleFormDialog() = default;

void TFindSimpleFormDialog::SetFindFields(const TFieldsDataArray& fields)
{
    m_session.setFindFields(fields);
    // New columns only empty the value boxes; this window has no condition list to redraw.
    m_form->boxes()->clearEditors();
}

void TFindSimpleFormDialog::SetRelations(const TFindConnectNamearray& relations)
{
    m_session.setRelations(relations);
}

bool TFindSimpleFormDialog::Execute()
{
    m_form->prepare(windowSetup());
    return m_form->exec() == QDialog::Accepted;
}

bool TFindSimpleFormDialog::IsAllData() const
{
    return m_session.isAllData();
}

QString TFindSimpleFormDialog::GetExpression() const
{
    return m_session.expression();
}

} // namespace qz
