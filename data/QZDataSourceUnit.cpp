/*
 * Ties one query to a form's controls. It follows the query's editing and state signals and
 * restyles buttons and inputs for browsing or editing. Buttons are grouped by role: browse roles
 * are enabled only while browsing, Save and Cancel only while editing, and the Right flags then
 * narrow Add, New, Edit, Delete, Print and Check. Controls are held as QZControlRef, so a
 * destroyed control is skipped rather than touched. Each input's tag chooses how it is restyled,
 * and a shifted tag range applies when IS_DETAIL_CHANGE is set.
 */
#include "data/QZDataSourceUnit.h"

#include "data/QZControl.h"
#include "data/QZGridLink.h"
#include "data/QZQueryUnit.h"

#include <algorithm>

namespace qz {

namespace {

using Role = TQZDataSource::ButtonRole;

bool isBrowseButton(Role role)
{
    // Every role except Save and Cancel counts as a browse button.
    return role != Role::Save && role != Role::Cancel;
}

bool isInput(const QZControl& control)
{
    return control.kind() == QZControl::Kind::Input || control.kind() == QZControl::Kind::DropDown;
}

} // namespace

TQZDataSource::TQZDataSource(QObject* parent)
    : QObject(parent)
{
}

TQZDataSource::~TQZDataSource() = default;

void TQZDataSource::setDataSet(TQZQuery* query)
{
    if (m_query == query)
        return;
    // All of the old query's connections to this source are dropped before the new query is wired.
    if (m_query)
        disconnect(m_query, nullptr, this, nullptr);
    m_query = query;
    connectQuery();
}

TQZQuery* TQZDataSource::dataSet() const
{
    return m_query.data();
}

void TQZDataSource::connectQuery()
{
    if (!m_query)
        return;
    connect(m_query, &TQZQuery::editingStarting, this, &TQZDataSource::focusActiveControl);
    connect(m_query, &TQZQuery::editingStarted, this, &TQZDataSource::showEditingStarted);
    connect(m_query, &TQZQuery::editingEnded, this, [this] { setGridsEnabled(true); });
    // Silent work does not flash the form's controls; restyling resumes after it.
    connect(m_query, &TQZQuery::silentChanged, this, [this](bool silent) { setActiveColor(!silent); });
    // The state-change connection is made only after HookStateChange has run, so a hooked source
    // rewires it whenever its query changes.
    if (m_hooked)
        connectStateChange();
}

void TQZDataSource::connectStateChange()
{
    connect(m_query, &TQZQuery::stateChanged, this, [this] {
        if (ActiveColor)
            Restyle();
        if (m_formHandler)
            m_formHandler();
    });
}

void TQZDataSource::addButton(ButtonRole role, QZControl* button)
{
    if (button)
        m_buttons[role].append(button);
}

void TQZDataSource::setControls(const QList<QZControl*>& controls)
{
    m_controls.clear();
    for (QZControl* control : controls)
        m_controls.append(control);
}

QZControl* TQZDataSource::controlByName(const QString& name) const
{
    if (name.isEmpty())
        return nullptr;
    for (const QZControlRef& ref : m_controls)
        if (QZControl* control = ref.get(); control && control->name() == name)
            return control;
    return nullptr;
}

void TQZDataSource::HookStateChange(std::function<void()> formHandler)
{
    m_formHandler = std::move(formHandler);
    // The handler is always replaced, but the connection is made only once. Without a query, only
    // the handler is kept.
    if (m_hooked || !m_query)
        return;
    m_hooked = true;
    connectStateChange();
}

void TQZDataSource::focusActiveControl(bool forInsert)
{
    QZControl* control = m_query ? controlByName(m_query->activeControl()) : nullptr;
    // When editing starts for an insert, a control tagged 5 is not focused.
    if (!control || (forInsert && control->tag() == 5))
        return;
    control->setFocus();
}

void TQZDataSource::showEditingStarted(bool forInsert)
{
    setGridsEnabled(false);
    // An insert or silent work leaves the active control's colour alone. Editing an existing
    // record colours that control with the focus colour.
    if (forInsert || !m_query || m_query->isSilent())
        return;
    if (QZControl* control = controlByName(m_query->activeControl()))
        control->setColor(m_query->colorOnFocus());
}

void TQZDataSource::setGridsEnabled(bool enabled)
{
    if (!m_query)
        return;
    for (QZGridLink* grid : m_query->grids())
        if (grid->tag() != 1)
            grid->setEnabled(enabled);
}

bool TQZDataSource::isBrowsing() const
{
    return !m_query || !m_query->isEditing();
}

bool TQZDataSource::isGovernedButton(const QZControl* control) const
{
    // Matching by address finds even a destroyed button, so Restyle never treats a governed button
    // as an ordinary control.
    const auto refersTo = [control](const QZControlRef& ref) { return ref.refersTo(control); };
    if (std::any_of(m_speedButtons.cbegin(), m_speedButtons.cend(), refersTo))
        return true;
    for (const QList<QZControlRef>& buttons : m_buttons)
        if (std::any_of(buttons.cbegin(), buttons.cend(), refersTo))
            return true;
    return false;
}

void TQZDataSource::ApplyRights()
{
    const auto limit = [this](Role role, bool right) {
        for (const QZControlRef& button : m_buttons.value(role))
            if (button)
                button->setEnabled(button->isEnabled() && right);
    };
    limit(Role::Add, RightAdd);
    limit(Role::New, RightAdd);
    limit(Role::Edit, RightEdit);
    limit(Role::Delete, RightDelete);
    limit(Role::Print, RightPrint);
    limit(Role::Check, RightCheck);
}

void TQZDataSource::restyleButtons(bool browsing)
{
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it)
        for (const QZControlRef& button : it.value())
            if (button)
                button->setEnabled(isBrowseButton(it.key()) ? browsing : !browsing);
    for (const QZControlRef& button : m_speedButtons)
        if (button)
            button->setEnabled(browsing);
    ApplyRights();
}

void TQZDataSource::restyleControl(QZControl& control, bool browsing)
{
    if (control.kind() == QZControl::Kind::Grid) {
        if (control.tag() != 1)
            control.setEnabled(browsing);
        return;
    }
    int code = control.tag();
    // In detail mode only tags of 500 or more are restyled, shifted down by 500. Example: 502 acts
    // as 2, while 505, tags of 508 and above, and every tag below 500 are left alone.
    if (IS_DETAIL_CHANGE) {
        if (code < 500)
            return;
        code -= 500;
        if (code == 5 || code > 7)
            return;
    }
    // Tags 5 and 30 are enabled while browsing and disabled while editing; their colours stay
    // unchanged.
    if (code == 5 || code == 30) {
        control.setEnabled(browsing);
        return;
    }
    // Past this point, only input and drop-down controls with codes 0 to 7 are restyled.
    if (!isInput(control) || code < 0 || code > 7 || code == 5)
        return;
    const bool dropDown = control.kind() == QZControl::Kind::DropDown;
    switch (code) {
    case 0:
    case 1:
        control.setReadOnly(browsing);
        if (dropDown)
            control.setButtonEnabled(!browsing);
        break;
    case 2:
        control.setReadOnly(true);
        break;
    case 3:
    case 4:
        control.setReadOnly(true);
        control.setTabStop(false);
        break;
    // Code 6 enables the button while browsing, the reverse of codes 0 and 1. Code 7 does the same
    // but keeps the text always read-only.
    case 6:
        control.setReadOnly(browsing);
        control.setButtonEnabled(browsing);
        break;
    case 7:
        control.setReadOnly(true);
        control.setButtonEnabled(browsing);
        break;
    }
    // While browsing, the focus colour equals the browse colour, so taking focus shows no change.
    control.setColor(browsing ? BrowseColor : EditColor);
    control.setFocusColor(browsing ? BrowseColor : ColorOnFocus);
}

void TQZDataSource::Restyle()
{
    const bool browsing = isBrowsing();
    restyleButtons(browsing);
    for (const QZControlRef& ref : m_controls)
        if (QZControl* control = ref.get(); control && !isGovernedButton(control))
            restyleControl(*control, browsing);
}

} // namespace qz
