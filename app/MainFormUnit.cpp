#include "app/MainFormUnit.h"

#include "app/DMUnit.h"
#include "app/MainWindowStartup.h"
#include "app/MessageRoutines.h"
#include "app/RunWideValues.h"
#include "app/SingleInstance.h"
#include "app/StrayTableFiles.h"
#include "app/WindowActivation.h"

#include <QApplication>
#include <QScreen>

namespace qz {

TMainForm::TMainForm(TDM& dm, SingleInstance& singleInstance, QWidget* parent)
    : QMainWindow(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("MainForm"));
    // Fill the screen even where no window manager carries out the maximising.
    if (const QScreen* screen = this->screen())
        setGeometry(screen->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
    setScreenDensity(logicalDpiX(), logicalDpiY());
    setDateConventions();
    setHelpFileName(QCoreApplication::applicationDirPath());
    connectMainDatabase(dm);
    removeStrayTableFiles(runWide().RootDirectory);

    if (!singleInstance.acquire()) {
        m_anotherCopyRunning = true;
        ShowWarningMessage(QStringLiteral("程序已经运行"));
        return;
    }
    connect(&singleInstance, &SingleInstance::activationRequested, this, [this] { BringWindowForward(this); });

    runWide().SenderCompanyName = readSenderCompanyName(dm.MainDatabase());
    setWindowTitle(mainWindowCaption(runWide().SenderCompanyName));
    RefreshWorkDate();
    setTempDirectory();
}

} // namespace qz
