/*
 * Runs one form family's editing cycle and navigation over a QPointer to the query. Because of the
 * QPointer, a deleted query reads as closed and empty. Each step checks that the data set is open,
 * and where it matters non-empty, before asking the query to act. The family decides the side
 * effects: work-date refresh, the tool-bar edit mode and confirmation, and which warnings appear.
 */
#include "forms/FormCycle.h"

#include "common/MessageRoutines.h"
#include "common/WorkDate.h"
#include "data/QZQueryUnit.h"

namespace qz {

FormCycle::FormCycle(FormFamily family)
    : m_family(family)
{
}

bool FormCycle::isOpen() const
{
    return m_dataSet && m_dataSet->isOpen();
}

bool FormCycle::isEmpty() const
{
    return !m_dataSet || m_dataSet->isEmpty();
}

bool FormCycle::add()
{
    if (!isOpen())
        return false;
    // Only the one-record editor and the tool-bar editor refresh the work date before a new
    // record.
    const bool stampsToday = m_family == FormFamily::BasePopEditShow || m_family == FormFamily::DForm;
    if (stampsToday)
        RefreshWorkDate();
    m_dataSet->AppendRecord();
    // Only the one-record editor sets m_adding.
    if (m_family == FormFamily::BasePopEditShow)
        m_adding = true;
    if (m_family == FormFamily::DForm) {
        // Entering Adding drops any earlier confirmation, so the new record must be confirmed
        // again.
        m_editMode = TEditMode::Adding;
        m_confirmed = false;
    }
    return true;
}

bool FormCycle::edit()
{
    if (!isOpen() || isEmpty())
        return false;
    if (m_family == FormFamily::BasePopEditShow || m_family == FormFamily::DForm)
        RefreshWorkDate();
    m_dataSet->EditRecord();
    if (m_family == FormFamily::DForm) {
        m_editMode = TEditMode::Editing;
        m_confirmed = false;
    }
    return true;
}

bool FormCycle::remove()
{
    if (!isOpen() || isEmpty())
        return false;
    m_dataSet->DeleteRecord();
    return true;
}

bool FormCycle::save()
{
    // This comes before the open and editing checks, so the tool-bar editor loses its confirmation
    // even when nothing is saved.
    if (m_family == FormFamily::DForm)
        m_confirmed = false;
    if (!isOpen() || !m_dataSet->isEditing())
        return false;
    m_dataSet->SaveRecord();
    return true;
}

bool FormCycle::cancel()
{
    if (!isOpen())
        return false;
    m_dataSet->CancelRecord();
    return true;
}

bool FormCycle::canNavigate() const
{
    // A null data set counts as empty, so navigation stops here before m_dataSet is used. Only
    // DForm warns about it.
    if (!isEmpty())
        return true;
    if (m_family == FormFamily::DForm)
        ShowWarningMessage(QStringLiteral("没有数据记录"));
    return false;
}

void FormCycle::first()
{
    if (canNavigate())
        m_dataSet->first();
}

void FormCycle::last()
{
    if (canNavigate())
        m_dataSet->last();
}

// The data set stays where it is when it cannot move further; that is the
// moment to tell the person.
void FormCycle::prior()
{
    if (canNavigate() && !m_dataSet->prior())
        ShowWarningMessage(QStringLiteral("已到第一个纪录"));
}

void FormCycle::next()
{
    if (canNavigate() && !m_dataSet->next())
        ShowWarningMessage(QStringLiteral("已到最后一个纪录"));
}

bool FormCycle::ok() const
{
    // AppPopShow accepts OK even with no record.
    if (m_family == FormFamily::AppPopShow)
        return true;
    if (isEmpty()) {
        ShowWarningMessage(QStringLiteral("必须选择一个记录"));
        return false;
    }
    return true;
}

void FormCycle::confirm()
{
    if (m_family == FormFamily::DForm) {
        // With no record, DForm keeps its edit mode and confirmation as they are.
        if (isEmpty())
            return;
        m_editMode = TEditMode::Checking;
    }
    m_confirmed = true;
}

bool FormCycle::refusesClose() const
{
    // With no data set, or no edit in progress, the form always closes. Families not listed below
    // close even while editing.
    if (!m_dataSet || !m_dataSet->isEditing())
        return false;
    switch (m_family) {
    case FormFamily::BasePopEditShow:
        ShowWarningMessage(QStringLiteral("必须先按“保存”或“取消”按钮后才能关闭窗口"));
        return true;
    case FormFamily::AppPop:
        ShowWarningMessage(QStringLiteral("必须先保存或取消新增的数据或修改后的数据"));
        return true;
    case FormFamily::SelectEdit:
        ShowWarningMessage(QStringLiteral("必须保存或取消新增、修改的数据"));
        return true;
    default:
        return false;
    }
}

void FormCycle::reactivated(bool saveEnabled)
{
    // Only the one-record editor drops an edit here, and only while its save button is disabled.
    if (m_family == FormFamily::BasePopEditShow && m_dataSet && m_dataSet->isEditing() && !saveEnabled)
        m_dataSet->CancelRecord();
}

} // namespace qz
