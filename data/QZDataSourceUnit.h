#pragma once

#include "data/QZControl.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

namespace qz {

class TQZQuery;

// Follows its query's state and switches the form's buttons and controls
// between browsing and editing, by the controls' Tag codes: it focuses and
// colours the active control and locks the grids while a record is edited.
// Neither the query nor the controls are owned; whichever goes first is
// forgotten.
class TQZDataSource : public QObject {
    Q_OBJECT

public:
    // The buttons a data source governs; tool buttons and push buttons of the
    // same role behave alike.
    enum class ButtonRole { New, Add, Edit, Print, Check, Delete, Cancel, Save, Find, Other, Close, Prior, Next, First, Last };

    explicit TQZDataSource(QObject* parent = nullptr);
    ~TQZDataSource() override;

    void setDataSet(TQZQuery* query);
    TQZQuery* dataSet() const;

    quint32 BrowseColor = 0x00E2FCF8;
    quint32 EditColor = 0x00FFFFFF;
    quint32 ColorOnFocus = 0x00F8F7C7;
    bool ActiveColor = false;
    // Typing never starts an edit: records are edited through the edit button only.
    const bool AutoEdit = false;
    bool RightAdd = true;
    bool RightEdit = true;
    bool RightPrint = true;
    bool RightCheck = true;
    bool RightDelete = true;
    bool IS_MASTER_CHANGE = false;
    bool IS_DETAIL_CHANGE = false;

    void setActiveColor(bool on) { ActiveColor = on; }

    void addButton(ButtonRole role, QZControl* button);
    void addSpeedButton(QZControl* button) { m_speedButtons.append(button); }
    // The owning form's controls; none is owned, a destroyed one is skipped.
    void setControls(const QList<QZControl*>& controls);
    QZControl* controlByName(const QString& name) const;

    // From now on every state change of the query restyles (while
    // ActiveColor is on), then runs the form's own handler.
    void HookStateChange(std::function<void()> formHandler = {});
    void ApplyRights();
    void Restyle();

private:
    void connectQuery();
    void connectStateChange();
    bool isBrowsing() const;
    bool isGovernedButton(const QZControl* control) const;
    void restyleButtons(bool browsing);
    void restyleControl(QZControl& control, bool browsing);
    void focusActiveControl(bool forInsert);
    void showEditingStarted(bool forInsert);
    void setGridsEnabled(bool enabled);

    QPointer<TQZQuery> m_query;
    QHash<ButtonRole, QList<QZControlRef>> m_buttons;
    QList<QZControlRef> m_speedButtons;
    QList<QZControlRef> m_controls;
    std::function<void()> m_formHandler;
    bool m_hooked = false;
};

} // namespace qz
