/*
 * Implements the base every form family shares. The constructor points the framework components at
 * the database and the run-wide colours. prepareForm runs once: it hands values to every child
 * query and sets the input method, and then calls the descendant's formCreate. The first show
 * calls formShow under the application error handler. applyRightsPlan passes a FormRightsPlan to a
 * data source and its buttons.
 */
#include "forms/FormShell.h"

#include "forms/ApplicationErrorHandler.h"
#include "forms/ChildAppearance.h"
#include "forms/QZChildUnit.h"
#include "common/RunWideValues.h"
#include "common/WorkDate.h"
#include "common/Clock.h"
#include "forms/FormQueryValues.h"
#include "forms/QZSetFormUnit.h"
#include "data/Database.h"
#include "data/QZQueryUnit.h"

#include <QKeyEvent>

namespace qz {

FormShell::FormShell(Database& db, FormFamily family, QWidget* parent)
    : QDialog(parent)
    , QZChild(new TQZChild(this))
    , QZSetForm(new TQZSetForm(this))
    , m_db(db)
    , m_family(family)
    , m_router(new FormKeyRouter(this, family))
{
    const RunWideValues& v = runWide();
    QZSetForm->DataBaseName = QString::fromLatin1(kDatabaseName);
    QZChild->DataBaseName = QString::fromLatin1(kDatabaseName);
    QZChild->setDatabase(&db);
    setDateConventions();
    QZChild->Language = v.DataLanguage;
    QZChild->Color = v.DefaultBrowseColor;
    QZChild->LabelColor = v.DefaultLabelColor;
    QZChild->EditColor = v.DefaultEditColor;
    QZChild->ColorOnFocus = v.DefaultFocusColor;
    QZChild->SqlType = TQZQuery::SqlType::urStandard;
    // The framework component asks the family through this callback whether the form may close.
    QZChild->OnCloseQuery = [this] { return formCloseQuery(); };
    QZSetForm->EditColor = v.DefaultEditColor;
    QZSetForm->ColorOnFocus = v.DefaultFocusColor;
    QZSetForm->ScreenWidth = v.StartupScreenWidth;
    RefreshWorkDate();
}

FormShell::~FormShell()
{
    // Runs before QDialog's destructor deletes the child components, so QZChild is still alive
    // here.
    QZChild->FormDestroying();
}

void FormShell::prepareForm()
{
    // The guard keeps a form that called this while being built from being prepared a second time
    // on first show.
    if (m_prepared)
        return;
    m_prepared = true;
    // The pick lists and the modal lists number nothing by day.
    const bool withDay = m_family != FormFamily::AppPop && m_family != FormFamily::SelectEdit;
    // Only queries that are already children of the form get the values. A query created after
    // this call gets none.
    for (TQZQuery* query : findChildren<TQZQuery*>())
        handFormValues(*query, runWide(), clockToday(), withDay);
    QZChild->PrepareForm();
    // A base form leaves each box with whatever input method the person
    // switched on; the lists start in the person's own one.
    const bool userIme = m_family == FormFamily::AppPop || m_family == FormFamily::SelectEdit;
    QZSetForm->ApplyInputMethod(userIme ? runWide().CurrentImeName : QString());
    if (!userIme)
        setProperty("ImeMode", QStringLiteral("imDontCare"));
    formCreate();
}

bool FormShell::lookUpRights(const QString& composeName, const QString& programName, TUserRights& rights)
{
    if (!rightsLookupWanted(composeName, programName))
        return false;
    rights = QZChild->GetUserRights(composeName, programName, runWide().CurrentUserId);
    return true;
}

QList<QZControl*> FormShell::formControls() const
{
    QList<QZControl*> controls;
    for (QWidget* w : findChildren<QWidget*>())
        if (auto* control = dynamic_cast<QZControl*>(w))
            controls.append(control);
    return controls;
}

void FormShell::applyRightsPlan(const FormRightsPlan& plan, TQZDataSource& ds, const GovernedButtons& buttons,
                                std::function<void()> stateHandler)
{
    const auto enable = [](QZControl* button, const std::optional<bool>& on) {
        if (button && on)
            button->setEnabled(*on);
    };
    enable(buttons.add, plan.addEditDelete);
    enable(buttons.edit, plan.addEditDelete);
    enable(buttons.del, plan.addEditDelete);
    enable(buttons.print, plan.print);
    enable(buttons.check, plan.check);
    // The data source and its query get the same control list, so both colour and lock the same
    // widgets.
    const QList<QZControl*> controls = formControls();
    ds.setControls(controls);
    if (TQZQuery* query = ds.dataSet())
        query->setControls(controls);
    // The handler is hooked at most once per form, and only once the data source has a data set.
    // If the first call has no data set, a later call hooks the handler.
    if (!m_hooked && ds.dataSet()) {
        m_hooked = true;
        ds.HookStateChange(std::move(stateHandler));
    }
    ds.ActiveColor = true;
    ds.RightAdd = plan.rightAdd;
    ds.RightEdit = plan.rightEdit;
    ds.RightDelete = plan.rightDelete;
    ds.RightPrint = plan.rightPrint;
    ds.RightCheck = plan.rightCheck;
    // All five right flags are set before ApplyRights reads them.
    ds.ApplyRights();
    const RunWideValues& v = runWide();
    ds.EditColor = v.DefaultEditColor;
    ds.BrowseColor = v.DefaultBrowseColor;
    ds.ColorOnFocus = v.DefaultFocusColor;
    ds.Restyle();
}

void FormShell::showEvent(QShowEvent* event)
{
    prepareForm();
    if (!m_fontSet) {
        m_fontSet = true;
        setFont(standardFormFont());
    }
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        try {
            formShow();
        } catch (...) {
            HandleApplicationError(std::current_exception());
        }
    }
}

void FormShell::keyPressEvent(QKeyEvent* event)
{
    // The event is accepted and not passed on, so QDialog never rejects the dialog on Escape.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace qz
