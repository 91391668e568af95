#include "records/FindFormDialogUnit.h"

#include "common/RunWideValues.h"
#include "records/QZFindFormUnit.h"

namespace qz {

TFindFormDialog::TFindFormDialog(QObject* owner)
    : QObject(owner)
    , Color(runWide().DefaultBrowseColor)
    , ColorOnFocus(runWide().DefaultFocusColor)
    , ColorNotOnFocus(runWide().DefaultEditColor)
    // A window of its own, not a child of the owner's: it outlives no owner
    // because the component deletes it.
    , m_form(std::make_unique<TQZFindForm>(m_session))
{
}

TFindFormDialog::~TFindFormDialog() = default;

void TFindFormDialog::SetFindFields(const TFieldsDataArray& fields)
{
    m_session.setFindFields(fields);
    m_form->boxes()->clearEditors();
    m_form->showConditions();
}

void TFindFormDialog::SetRelations(const TFindConnectNamearray& relations)
{
    m_session.setRelations(relations);
}

bool TFindFormDialog::Execute()
{
    TQZFindForm::Preparation preparation;
    preparation.caption = Caption;
    preparation.look = {ColorNotOnFocus, ColorOnFocus, ImeName};
    preparation.formColor = Color;
    preparation.fieldIndex = FieldIndex;
    preparation.connectionIndex = ConnectionIndex;
    preparation.allDataOffered = !AllDataSQL.isEmpty();
    m_form->prepare(preparation);
    return m_form->exec() == QDialog::Accepted;
}

bool TFindFormDialog::IsAllData() const
{
    return m_session.isAllData();
}

QStringList TFindFormDialog::GetExpressions() const
{
    return m_session.conditions().expressions();
}

QString TFindFormDialog::GetConditionText() const
{
    return m_session.conditions().conditionText();
}

void TFindFormDialog::ClearConditions()
{
    m_session.clearConditions();
    m_form->boxes()->clearEditors();
    m_form->showConditions();
}

} // namespace qz
