#pragma once

#include "forms/FormButtons.h"
#include "forms/FormKeyRouter.h"
#include "forms/FormRights.h"
#include "data/QZDataSourceUnit.h"

#include <QDialog>

namespace qz {

class Database;
class TQZChild;
class TQZQuery;
class TQZSetForm;

// What every form family does alike: the global set-up (database name, date
// conventions, the framework component's colours, the input method, the
// working date), the values handed to its queries, the function keys, the
// standard font on first show, and Esc doing nothing (windows close through
// their close button or F12 only).
class FormShell : public QDialog {
    Q_OBJECT

public:
    FormShell(Database& db, FormFamily family, QWidget* parent);
    ~FormShell() override;

    FormFamily family() const { return m_family; }
    Database& database() const { return m_db; }
    FormKeyRouter& keyRouter() const { return *m_router; }

    TQZChild* QZChild;
    TQZSetForm* QZSetForm;

    // The set-up that needs the descendant's controls: the look, the input
    // method and the queries' values. Runs once, at the latest on first
    // show; a form that opens its query while it is built calls it first.
    void prepareForm();
    bool isPrepared() const { return m_prepared; }
    bool fontSet() const { return m_fontSet; }

protected:
    // A standard button with its key; the caption is the family's.
    template <class Button>
    Button* addButton(FormButton role, const QString& name, QWidget* parent)
    {
        auto* button = new Button(name, buttonCaption(m_family, role), parent);
        m_router->setButton(role, button);
        return button;
    }
    // Hands the rights the family decided to its data source: buttons
    // follow the state, then the rights, after every state change.
    struct GovernedButtons {
        QZControl* add = nullptr;
        QZControl* edit = nullptr;
        QZControl* del = nullptr;
        QZControl* print = nullptr;
        QZControl* check = nullptr;
    };
    void applyRightsPlan(const FormRightsPlan& plan, TQZDataSource& ds, const GovernedButtons& buttons,
                         std::function<void()> stateHandler);
    // Every control of the form the data source colours and locks.
    QList<QZControl*> formControls() const;

    // The user's rights in a program function replace `rights` when both
    // names are set; true when the lookup ran.
    bool lookUpRights(const QString& composeName, const QString& programName, TUserRights& rights);

    // The end of the set-up, once the descendant's controls exist.
    virtual void formCreate() {}
    // First show, after the set-up: rights, colours, focus.
    virtual void formShow() {}
    // The family's own close refusal; false keeps the form open.
    virtual bool formCloseQuery() { return true; }

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Database& m_db;
    FormFamily m_family;
    FormKeyRouter* m_router;
    bool m_prepared = false;
    bool m_fontSet = false;
    bool m_shown = false;
    bool m_hooked = false;
};

} // namespace qz
