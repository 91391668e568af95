#pragma once

#include "forms/ChildWindowList.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QMenuBar;

namespace qz {

class Database;
class SingleInstance;

// The framework component placed once on the main window: the list of open
// child windows under the menu item "打开的窗口", bringing an open child
// forward instead of opening a second copy, the refusal to close while child
// windows are open, the browse-right check of menu commands, the busy flag
// of backup and restore, and the single-copy lock of the program.
class TQZMain : public QObject {
    Q_OBJECT
public:
    // A second component on the same window raises "TQZMain".
    explicit TQZMain(QWidget* mainWindow);
    // Releases the single-copy lock.
    ~TQZMain() override;

    QString DataBaseName;
    QMenuBar* MainMenu = nullptr;
    int MainMenuIndex = -1; // -1: not set
    bool IsHidePanel = false;
    bool HideToolBar = false;
    QString ImageFile;
    std::function<void()> AboutClick;

    void setDatabase(Database* db) { m_db = db; }
    QWidget* mainWindow() const { return m_mainWindow; }

    // The newest live component; child windows are placed over its window.
    static TQZMain* current();

    // Starts hearing the child windows' messages, then takes the single-copy
    // lock named "QZ" + the title. False when another copy runs: it has been
    // asked forward and "程序已经运行" was shown; this copy must end.
    bool InstallMessageHook(const QString& applicationTitle, const QString& lockDirectory = {});

    // Lists a child window: an entry at the head of the list and one under
    // the open-windows item whose click runs `onClick` (in `handlerOwner`'s context).
    void RegisterChildWindow(const QString& formName, qint64 id, std::function<void()> onClick,
                             QObject* handlerOwner, const QString& caption);
    // True when a window of that name is open and was brought forward; a
    // listed window that is gone loses its entry and answers false.
    bool BringChildForward(const QString& formName);
    bool CheckBrowseRight(const QString& group, const QString& program, const QString& user);

    bool busy() const { return m_list.busy(); }
    void setBusy(bool on) { m_list.setBusy(on); }
    const ChildWindowList& childList() const { return m_list; }
    // The top-level item that holds the open windows, when the menu has it.
    QAction* openWindowsItem() const;

    // A live top-level window with that object name.
    static QWidget* findChildWindow(const QString& formName);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static QWidget* checkedOwner(QWidget* mainWindow);
    void onShowMessage(qint64 id);
    void onHideMessage(qint64 id);
    void onCloseMessage(qint64 id);
    void removeMenuEntry(qint64 id);
    bool refusesClose();
    void hidePanels();
    void showPanels();

    QWidget* m_mainWindow;
    Database* m_db = nullptr;
    ChildWindowList m_list;
    QHash<qint64, QPointer<QAction>> m_menuEntries;
    QList<QPointer<QWidget>> m_hiddenPanels;
    std::unique_ptr<SingleInstance> m_singleInstance;
    bool m_hooked = false;
};

} // namespace qz
