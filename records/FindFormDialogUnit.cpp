#include "records/FindFormDialogUnit.h"

#include "common/HeldMessages.h"
#include "common/MessageRoutines.h"
#include "forms/QZThreadUnit.h"
#include "forms/WindowActivation.h"
#include "data/QZQueryUnit.h"
#include "records/QZFindFormUnit.h"
#include "records/SearchRun.h"

#include <QWidget>

namespace qz {

TFindFormDialog::TFindFormDialog(QObject* owner)
    : QObject(owner)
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
    m_form->prepare(windowSetup());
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

namespace {

// The window of the list the query belongs to; none for a query without one.
QWidget* listWindowOf(const TQZQuery& query)
{
    for (QObject* o = query.parent(); o; o = o->parent())
        if (auto* widget = qobject_cast<QWidget*>(o))
            return widget->window();
    return nullptr;
}

} // namespace

void RunSearchQuery(TQZQuery& query, const QString& sql)
{
    // A refused statement's message waits until the progress window is gone.
    HeldMessages held;
    TQZThread progress;
    progress.Caption = QStringLiteral("正在读取数据，请稍候.....");
    progress.Kind = TOptionKind::crFind;
    progress.Start();
    const int found = runSearchStatement(query, sql);
    progress.Stop();
    held.release();
    ShowWarningMessageTo(handleOf(listWindowOf(query)), searchResultText(found));
}

} // namespace qz
