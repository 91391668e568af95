#include "app/MainFormUnit.h"

#include "app/DMUnit.h"
#include "app/MainWindowStartup.h"
#include "common/RunWideValues.h"
#include "forms/QZMainUnit.h"
#include "app/StrayTableFiles.h"
#include "data/Database.h"

#include <QApplication>
#include <QScreen>

namespace qz {

namespace {
// The application title names the single-copy lock. It is not set as Qt's
// display name, which the desktop would append to every window caption.
const QString kApplicationTitle = QStringLiteral("青舟快递单打印系统");
} // namespace

TMainForm::TMainForm(TDM& dm, const QString& lockDirectory, QWidget* parent)
    : QMainWindow(parent)
    , QZMain(new TQZMain(this))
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

    QZMain->DataBaseName = QString::fromLatin1(kDatabaseName);
    QZMain->setDatabase(&dm.MainDatabase());
    if (!QZMain->InstallMessageHook(kApplicationTitle, lockDirectory)) {
        m_anotherCopyRunning = true;
        return;
    }

    runWide().SenderCompanyName = readSenderCompanyName(dm.MainDatabase());
    setWindowTitle(mainWindowCaption(runWide().SenderCompanyName));
    RefreshWorkDate();
    setTempDirectory();
}

} // namespace qz
