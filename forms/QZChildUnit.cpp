/*
 * Attaches one helper object to a form, which then handles the form's colours, placement, key
 * movement, close checks and clean-up. The constructor copies the run-wide colours and language.
 * PrepareForm acts once: it takes an identifier from the child-form messages, installs an
 * application-wide event filter and applies the appearance. ShowChildWindow places, shows and
 * announces the form. The filter passes keys, the first Show, Close and deferred deletion of the
 * form to keyDown, OnShow, closeQuery and the destroy step. The rights calls throw when no
 * database is set.
 */
#include "forms/QZChildUnit.h"

#include "forms/WindowActivation.h"

#include "forms/ApplicationErrorHandler.h"
#include "forms/ChildAppearance.h"
#include "forms/ChildFormMessages.h"
#include "forms/ChildPlacement.h"
#include "common/MessageRoutines.h"
#include "forms/QZMainUnit.h"
#include "common/RunWideValues.h"
#include "common/AppErrors.h"
#include "forms/QZNDBGridUnit.h"
#include "forms/WidgetTag.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>

namespace qz {

TQZChild::TQZChild(QWidget* form)
    : QObject(checkedOwner(form))
    , m_form(form)
    , m_id(ChildFormMessages::kNoIdentifier)
{
    const RunWideValues& v = runWide();
    Color = v.DefaultBrowseColor;
    LabelColor = v.DefaultLabelColor;
    EditColor = v.DefaultEditColor;
    ColorOnFocus = v.DefaultFocusColor;
    Language = v.DataLanguage;
    // A widget announces its destruction before it deletes its children.
    connect(form, &QObject::destroyed, this, [this] { destroyStep(false); });
}

TQZChild::~TQZChild() = default;

QWidget* TQZChild::checkedOwner(QWidget* form)
{
    if (!form)
        throw MessageError(QStringLiteral("TQZChild"));
    // Only direct children count; a helper further down the tree is not found.
    if (form->findChild<TQZChild*>(QString(), Qt::FindDirectChildrenOnly))
        throw MessageError(QStringLiteral("TQZChild控件只能有一个"));
    return form;
}

void TQZChild::PrepareForm()
{
    // Repeated calls return at once, so the filter is installed only once and the identifier is
    // not renewed.
    if (!m_form || m_prepared)
        return;
    m_prepared = true;
    m_id = ChildFormMessages::nextIdentifier();
    // Seeing keys before the focused control does, as a form's key preview.
    qApp->installEventFilter(this);
    ApplyAppearance();
}

void TQZChild::ApplyAppearance()
{
    if (m_form)
        applyChildAppearance(m_form, {Color, LabelColor, EditColor, ColorOnFocus, SqlType});
}

QWidget* TQZChild::mainWindow() const
{
    const TQZMain* main = TQZMain::current();
    return main ? main->mainWindow() : nullptr;
}

qint64 TQZChild::ShowChildWindow(int mode)
{
    try {
        // The main window's frame height and client width are used when there is a main window,
        // else the screen's available area, else both stay 0.
        int mainHeight = 0;
        int mainClientWidth = 0;
        if (const QWidget* main = mainWindow()) {
            mainHeight = main->frameGeometry().height();
            mainClientWidth = main->width();
        } else if (const QScreen* screen = m_form->screen()) {
            mainHeight = screen->availableGeometry().height();
            mainClientWidth = screen->availableGeometry().width();
        }
        const QPoint position =
            childWindowPosition(mainHeight, mainClientWidth, m_form->frameGeometry().size(), widgetTag(m_form));
        // The show is announced before the form is moved and shown.
        if (m_id != ChildFormMessages::kNoIdentifier)
            childFormMessages().postShow(m_id);
        m_form->move(position);
        if (!m_form->isVisible()) {
            // Window flags are changed only while the form is hidden; in Qt, setting a window flag
            // on a visible widget hides it.
            if (makesStayOnTop(mode, NotTopShow, m_form->windowFlags().testFlag(Qt::WindowStaysOnTopHint)))
                m_form->setWindowFlag(Qt::WindowStaysOnTopHint, true);
            m_form->show();
        }
        // The new window takes the keys: without a window manager to give it
        // the focus, F-keys would still go to the window that opened it.
        BringWindowForward(m_form);
        return m_id;
    } catch (...) {
        // The main window must not keep an entry for a window that never came.
        if (m_id != ChildFormMessages::kNoIdentifier)
            childFormMessages().postClose(m_id);
        HandleApplicationError(std::current_exception());
        return ChildFormMessages::kNoIdentifier;
    }
}

// The filter sees events for every object in the application; returning false lets an event
// through.
bool TQZChild::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_form)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        // Enter movement applies only to keys sent to the focused widget inside this form; keys
        // for other windows pass untouched.
        if (EnterMove && watched == QApplication::focusWidget() && static_cast<QWidget*>(watched)->window() == m_form)
            return keyDown(static_cast<QWidget*>(watched), static_cast<QKeyEvent*>(event));
        return false;
    case QEvent::Close:
        // m_inClose lets the close event that closeQuery re-sends to the form pass through the
        // filter without coming back here.
        if (watched == m_form && !m_inClose)
            return closeQuery(static_cast<QCloseEvent*>(event));
        return false;
    case QEvent::Show:
        if (watched == m_form && !m_shownOnce) {
            m_shownOnce = true;
            if (OnShow)
                OnShow();
        }
        return false;
    // deleteLater posts DeferredDelete, as WA_DeleteOnClose does, so here the clean-up runs with
    // OnDestroy before deletion. A direct delete reaches the step only through destroyed, without
    // OnDestroy.
    case QEvent::DeferredDelete:
        if (watched == m_form)
            FormDestroying();
        return false;
    default:
        return false;
    }
}

bool TQZChild::keyDown(QWidget* receiver, QKeyEvent* event)
{
    // Navigation and OnKeyDown both run; the key is used up if either takes it.
    bool used = navigateByKey(m_form, receiver, event->key(), Options);
    if (OnKeyDown && OnKeyDown(event))
        used = true;
    return used;
}

bool TQZChild::refusesCloseForEditing() const
{
    // Only queries tagged 0 hold the close back; queries with other tags may still be editing when
    // the form closes.
    for (const TQZQuery* query : m_form->findChildren<TQZQuery*>())
        if (widgetTag(query) == 0 && query->isEditing())
            return true;
    return false;
}

bool TQZChild::closeQuery(QCloseEvent* event)
{
    if (refusesCloseForEditing()) {
        ShowWarningMessage(QStringLiteral("必须先保存或取消新增的数据或修改后的数据"));
        event->ignore();
        // Returning true stops the event here, and the ignored event keeps the window open.
        return true;
    }
    if (OnCloseQuery && !OnCloseQuery()) {
        event->ignore();
        return true;
    }
    // The form's own close handling decides next; the announcement follows it.
    m_inClose = true;
    // The event goes straight to the form; m_inClose makes the filter let it through.
    QCoreApplication::sendEvent(m_form, event);
    m_inClose = false;
    // The close is announced, and the identifier cleared, only when the close is accepted, so a
    // later close is not announced twice.
    if (event->isAccepted() && m_id != ChildFormMessages::kNoIdentifier) {
        childFormMessages().postClose(m_id);
        m_id = ChildFormMessages::kNoIdentifier;
    }
    return true;
}

void TQZChild::FormDestroying()
{
    destroyStep(true);
}

void TQZChild::destroyStep(bool withFormHandler)
{
    // The step runs at most once, whichever path reaches it first.
    if (m_destroyStepDone || !m_form)
        return;
    m_destroyStepDone = true;
    // Errors are reported to the application handler rather than passed on, since this runs while
    // the form is being destroyed.
    try {
        for (TQZQuery* query : m_form->findChildren<TQZQuery*>())
            if (query->isOpen())
                query->CloseQuery();
        for (TQZNDBGrid* grid : m_form->findChildren<TQZNDBGrid*>())
            grid->SaveColumnSettings();
        if (withFormHandler && OnDestroy)
            OnDestroy();
    } catch (...) {
        HandleApplicationError(std::current_exception());
    }
}

Database& TQZChild::requireDatabase() const
{
    // Callers of the rights functions get this exception when no database is set.
    if (!m_db)
        throw MessageError(QStringLiteral("DataBaseName必须有一个值"));
    return *m_db;
}

TUserRights TQZChild::GetUserRights(const QString& group, const QString& program, const QString& user)
{
    return qz::GetUserRights(requireDatabase(), group, program, user);
}

QString TQZChild::ReadRight(const QString& user, int composeId, int programId, int index)
{
    return qz::ReadRight(requireDatabase(), user, composeId, programId, index);
}

bool TQZChild::WriteRight(const QString& user, int composeId, const QString& value, int index, int programId)
{
    // A failed name check returns false without an error; after that, requireDatabase can still
    // throw.
    if (!checkDatabaseName(DataBaseName))
        return false;
    return qz::WriteRight(requireDatabase(), DataBaseName, user, composeId, value, index, programId);
}

} // namespace qz
