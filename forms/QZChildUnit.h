#pragma once

#include "forms/ChildKeyNavigation.h"
#include "data/QZQueryUnit.h"
#include "data/UserRightsUnit.h"

#include <QObject>
#include <QWidget>

#include <functional>

class QKeyEvent;

namespace qz {

class Database;

// The framework component placed once on every form: the system's look,
// Enter and arrow-key navigation, the refusal to close while a data set is
// being edited, the signed-in user's rights, and the messages by which the
// form tells the main window that it is shown or closed.
class TQZChild : public QObject {
    Q_OBJECT
public:
    // A second component on the same form raises "TQZChild控件只能有一个".
    explicit TQZChild(QWidget* form);
    ~TQZChild() override;

    bool EnterMove = true;
    TMoveOptions Options = moEnter | moUpDn;
    bool EditNoBeep = true; // kept; nothing here beeps
    bool NotTopShow = false;
    bool MainMenuChange = false; // reserved
    QString DataBaseName;
    quint32 Color;
    quint32 LabelColor;
    quint32 EditColor;
    quint32 ColorOnFocus;
    QString Language;
    TQZQuery::SqlType SqlType = TQZQuery::SqlType::urStandard;

    // The form's own handlers; each runs after the component's step. The
    // key handler answers true when it used the key. The show handler runs
    // on the first show only. The close handler answers false to refuse.
    std::function<bool(QKeyEvent*)> OnKeyDown;
    std::function<void()> OnShow;
    std::function<bool()> OnCloseQuery;
    std::function<void()> OnDestroy;

    QWidget* form() const { return m_form; }
    // The database of the rights lookups (the one named DataBaseName).
    void setDatabase(Database* db) { m_db = db; }
    Database* database() const { return m_db; }

    // Called once after the properties are set: takes an identifier for the
    // messages, puts the component's handlers in front of the form's and
    // applies the look.
    void PrepareForm();
    bool isPrepared() const { return m_prepared; }
    void ApplyAppearance();

    // Places and shows the form as a child window of the main window and
    // announces it. Answers the form's identifier, kNoIdentifier when the
    // showing failed (its close is announced then).
    qint64 ShowChildWindow(int mode);
    qint64 identifier() const { return m_id; }

    // The form is going away: its data sets close and its grids store their
    // columns, then the form's own handler runs. Runs once, by itself when
    // the form is deleted after its close. A form deleted directly gets the
    // first two steps as its destruction begins, after its own destructor;
    // it calls this first thing in its destructor to have OnDestroy as well.
    void FormDestroying();

    TUserRights GetUserRights(const QString& group, const QString& program, const QString& user);
    QString ReadRight(const QString& user, int composeId, int programId, int index);
    bool WriteRight(const QString& user, int composeId, const QString& value, int index, int programId);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static QWidget* checkedOwner(QWidget* form);
    bool keyDown(QWidget* receiver, QKeyEvent* event);
    bool closeQuery(QCloseEvent* event);
    bool refusesCloseForEditing() const;
    QWidget* mainWindow() const;
    Database& requireDatabase() const;

    void destroyStep(bool withFormHandler);

    QWidget* m_form; // the owner, which outlives its component
    Database* m_db = nullptr;
    qint64 m_id;
    bool m_prepared = false;
    bool m_shownOnce = false;
    bool m_inClose = false;
    bool m_destroyStepDone = false;
};

} // namespace qz
