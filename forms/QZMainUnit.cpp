/*
 * Attaches to one main window as its child object and keeps one per window. It blocks the window's
 * close while any listed child window is still open. It hides the window's frames and tool bars
 * while child forms are shown, and fills an open-windows menu with one action per registered
 * child. Child forms report showing, hiding and closing by id through the shared message object,
 * and m_list keeps their state. InstallMessageHook also claims the single-instance lock for the
 * application. The last one constructed is reachable through current().
 */
#include "forms/QZMainUnit.h"

#include "forms/ChildFormMessages.h"
#include "common/MessageRoutines.h"
#include "forms/SingleInstance.h"
#include "forms/WindowActivation.h"
#include "common/AppErrors.h"
#include "data/UserRightsUnit.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace qz {

namespace {
// A QPointer, so current() returns null once that object is destroyed.
QPointer<TQZMain> s_current;
}

// checkedOwner runs before the QObject base is built. It throws for a null window or one that
// already has a direct TQZMain child.
TQZMain::TQZMain(QWidget* mainWindow)
    : QObject(checkedOwner(mainWindow))
    , m_mainWindow(mainWindow)
{
    // In front of the window's own close handling.
    m_mainWindow->installEventFilter(this);
    // The newest object replaces any earlier one as current.
    s_current = this;
}

TQZMain::~TQZMain()
{
    // Clears the global only when a later object has not taken its place.
    if (s_current == this)
        s_current = nullptr;
}

QWidget* TQZMain::checkedOwner(QWidget* mainWindow)
{
    if (!mainWindow || mainWindow->findChild<TQZMain*>(QString(), Qt::FindDirectChildrenOnly))
        throw MessageError(QStringLiteral("TQZMain"));
    return mainWindow;
}

TQZMain* TQZMain::current()
{
    return s_current;
}

bool TQZMain::InstallMessageHook(const QString& applicationTitle, const QString& lockDirectory)
{
    // The signal connections are made once. A repeated call only replaces the single-instance
    // lock, and the old lock is destroyed with its pointer.
    if (!m_hooked) {
        m_hooked = true;
        ChildFormMessages& messages = childFormMessages();
        connect(&messages, &ChildFormMessages::QZShowFormMessage, this, &TQZMain::onShowMessage);
        connect(&messages, &ChildFormMessages::QZHideFormMessage, this, &TQZMain::onHideMessage);
        connect(&messages, &ChildFormMessages::QZCloseFormMessage, this, &TQZMain::onCloseMessage);
    }
    m_singleInstance = std::make_unique<SingleInstance>(applicationTitle, lockDirectory);
    // When another instance holds the lock, the lock object is dropped, a warning is shown and
    // false is returned.
    if (!m_singleInstance->acquire()) {
        m_singleInstance.reset();
        ShowWarningMessage(QStringLiteral("程序已经运行"));
        return false;
    }
    // Another launch's activation request brings this main window to the front.
    connect(m_singleInstance.get(), &SingleInstance::activationRequested, this,
            [this] { BringWindowForward(m_mainWindow); });
    return true;
}

QWidget* TQZMain::findChildWindow(const QString& formName)
{
    if (formName.isEmpty())
        return nullptr;
    // Searches top-level widgets by object name and returns the first match.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == formName)
            return w;
    return nullptr;
}

QAction* TQZMain::openWindowsItem() const
{
    if (!MainMenu || MainMenuIndex < 0)
        return nullptr;
    // An index past the menu's actions yields null.
    return MainMenu->actions().value(MainMenuIndex);
}

void TQZMain::RegisterChildWindow(const QString& formName, qint64 id, std::function<void()> onClick,
                                  QObject* handlerOwner, const QString& caption)
{
    // Panels are hidden and the form is listed before the menu checks, so both happen even when no
    // menu entry can be added.
    hidePanels();
    m_list.add(id, formName);
    if (!MainMenu)
        return;
    if (MainMenuIndex < 0) {
        ShowWarningMessage(QStringLiteral("没有主菜单索引"));
        return;
    }
    QAction* item = openWindowsItem();
    if (!item || !item->menu())
        return;
    item->setText(QStringLiteral("打开的窗口"));
    item->setVisible(true);
    QAction* entry = item->menu()->addAction(caption);
    // The handler's owner is the connection's context: the entry stops calling onClick once that
    // owner is destroyed.
    connect(entry, &QAction::triggered, handlerOwner ? handlerOwner : this, [onClick = std::move(onClick)] {
        if (onClick)
            onClick();
    });
    m_menuEntries.insert(id, entry);
}

bool TQZMain::BringChildForward(const QString& formName)
{
    // Only the newest entry with this name is checked. If its window is gone, the entry and its
    // menu action are dropped and false tells the caller to open a new one.
    const auto entry = m_list.newest(formName);
    if (!entry)
        return false;
    if (QWidget* window = findChildWindow(formName)) {
        BringWindowForward(window);
        return true;
    }
    m_list.dropStale(entry->id);
    removeMenuEntry(entry->id);
    return false;
}

bool TQZMain::CheckBrowseRight(const QString& group, const QString& program, const QString& user)
{
    if (!m_db)
        throw MessageError(QStringLiteral("DataBaseName必须有一个值"));
    // The right check needs the database set in m_db and gets the main window's handle.
    return qz::CheckBrowseRight(*m_db, group, program, user, handleOf(m_mainWindow));
}

void TQZMain::onShowMessage(qint64 id)
{
    // Hides panels only when the list reports the show message as a change.
    if (m_list.showMessage(id))
        hidePanels();
}

void TQZMain::onHideMessage(qint64 id)
{
    if (m_list.hideMessage(id))
        showPanels();
}

void TQZMain::onCloseMessage(qint64 id)
{
    if (!m_list.closeMessage(id))
        return;
    removeMenuEntry(id);
    // Panels come back only when no listed window is shown any more.
    if (!m_list.anyShown())
        showPanels();
}

void TQZMain::removeMenuEntry(qint64 id)
{
    // take() removes the id from the map, and deleting the action removes it from the menu.
    if (QAction* entry = m_menuEntries.take(id))
        delete entry;
    // The open-windows item is blanked and hidden only once no child is listed.
    if (!m_list.isEmpty())
        return;
    if (QAction* item = openWindowsItem()) {
        item->setText(QString());
        item->setVisible(false);
    }
}

// Every listed window counts, not only the newest: an entry whose window is
// gone is dropped, and any window still open keeps the program running.
bool TQZMain::refusesClose()
{
    bool open = false;
    // The entries are copied because dropStale changes the list during the loop.
    const QList<TChildForm> entries = m_list.entries();
    for (const TChildForm& entry : entries) {
        if (findChildWindow(entry.formName)) {
            open = true;
        } else {
            m_list.dropStale(entry.id);
            removeMenuEntry(entry.id);
        }
    }
    return open;
}

bool TQZMain::eventFilter(QObject* watched, QEvent* event)
{
    // Ignoring the event and returning true stops the close before the window's own handling sees
    // it.
    if (watched == m_mainWindow && event->type() == QEvent::Close && refusesClose()) {
        ShowWarningMessageTo(handleOf(m_mainWindow), QStringLiteral("请先关闭打开的全部子程序后,才能退出系统"));
        event->ignore();
        return true;
    }
    return false;
}

void TQZMain::hidePanels()
{
    if (!IsHidePanel && !HideToolBar)
        return;
    for (QWidget* w : m_mainWindow->findChildren<QWidget*>()) {
        // Only widgets that are exactly QFrame count as panels: a QLabel, which derives from
        // QFrame, stays visible.
        const bool panel = IsHidePanel && w->metaObject() == &QFrame::staticMetaObject;
        const bool toolBar = HideToolBar && (qobject_cast<QToolBar*>(w) || w->objectName() == QLatin1String("MainPanel"));
        // Only widgets visible now are hidden and recorded, so showPanels does not reveal widgets
        // that were hidden already.
        if ((panel || toolBar) && w->isVisible()) {
            w->hide();
            m_hiddenPanels.append(w);
        }
    }
}

void TQZMain::showPanels()
{
    // Widgets deleted since they were hidden are skipped through their QPointer.
    for (const QPointer<QWidget>& w : std::as_const(m_hiddenPanels))
        if (w)
            w->show();
    m_hiddenPanels.clear();
}

} // namespace qz
