#include "records/FindSimpleDialogUnit.h"

#include "common/RunWideValues.h"
#include "records/QZFindSimpleFormUnit.h"

namespace qz {

TFindSimpleFormDialog::TFindSimpleFormDialog(QObject* owner)
    : QObject(owner)
    , Color(runWide().DefaultBrowseColor)
    , ColorOnFocus(runWide().DefaultFocusColor)
    , ColorNotOnFocus(runWide().DefaultEditColor)
    , m_form(std::make_unique<TQZFindSimpleForm>(m_session))
{
}

TFindSimpleFormDialog::~TFindSimpleFormDialog() = default;

void TFindSimpleFormDialog::SetFindFields(const TFieldsDataArray& fields)
{
    m_session.setFindFields(fields);
    m_form->boxes()->clearEditors();
}

void TFindSimpleFormDialog::SetRelations(const TFindConnectNamearray& relations)
{
    m_session.setRelations(relations);
}

bool TFindSimpleFormDialog::Execute()
{
    TQZFindSimpleForm::Preparation preparation;
    preparation.caption = Caption;
    preparation.look = {ColorNotOnFocus, ColorOnFocus, ImeName};
    preparation.formColor = Color;
    preparation.fieldIndex = FieldIndex;
    preparation.connectionIndex = ConnectionIndex;
    preparation.allDataOffered = !AllDataSQL.isEmpty();
    m_form->prepare(preparation);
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
