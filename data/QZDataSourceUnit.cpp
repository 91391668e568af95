#include "data/QZDataSourceUnit.h"

#include "data/QZControl.h"
#include "data/QZQueryUnit.h"

namespace qz {

namespace {

using Role = TQZDataSource::ButtonRole;

bool isBrowseButton(Role role)
{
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
    m_query = query;
    if (m_query)
        m_query->setDataSource(this);
}

void TQZDataSource::addButton(ButtonRole role, QZControl* button)
{
    if (button)
        m_buttons[role].append(button);
}

void TQZDataSource::HookStateChange(std::function<void()> formHandler)
{
    m_formHandler = std::move(formHandler);
    if (m_hooked || !m_query)
        return;
    m_hooked = true;
    connect(m_query, &TQZQuery::stateChanged, this, [this] {
        if (ActiveColor)
            Restyle();
        if (m_formHandler)
            m_formHandler();
    });
}

bool TQZDataSource::isBrowsing() const
{
    return !m_query || !m_query->isEditing();
}

bool TQZDataSource::isGovernedButton(const QZControl* control) const
{
    if (m_speedButtons.contains(control))
        return true;
    for (const QList<QZControl*>& buttons : m_buttons)
        if (buttons.contains(control))
            return true;
    return false;
}

void TQZDataSource::ApplyRights()
{
    const auto limit = [this](Role role, bool right) {
        for (QZControl* button : m_buttons.value(role))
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
        for (QZControl* button : it.value())
            button->setEnabled(isBrowseButton(it.key()) ? browsing : !browsing);
    for (QZControl* button : m_speedButtons)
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
    if (IS_DETAIL_CHANGE) {
        if (code < 500)
            return;
        code -= 500;
        if (code == 5 || code > 7)
            return;
    }
    if (code == 5 || code == 30) {
        control.setEnabled(browsing);
        return;
    }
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
    case 6:
        control.setReadOnly(browsing);
        control.setButtonEnabled(browsing);
        break;
    case 7:
        control.setReadOnly(true);
        control.setButtonEnabled(browsing);
        break;
    }
    control.setColor(browsing ? BrowseColor : EditColor);
    control.setFocusColor(browsing ? BrowseColor : ColorOnFocus);
}

void TQZDataSource::Restyle()
{
    const bool browsing = isBrowsing();
    restyleButtons(browsing);
    for (QZControl* control : m_controls)
        if (control && !isGovernedButton(control))
            restyleControl(*control, browsing);
}

} // namespace qz
