/*
 * Runs start-up in order. It checks the screen resolution, puts up the splash, builds the data
 * module for the alias, then builds the main window, which also detects another running copy. It
 * waits out the splash timer, signs a user in (or runs first-run enrolment), and finally shows the
 * main window maximized. Any step that fails makes run() return false, and the process then ends.
 * The sequence owns the data module and the main window and frees the window first.
 */
#include "app/StartupSequence.h"

#include "forms/ApplicationErrorHandler.h"
#include "app/DMUnit.h"
#include "app/DisplayLayer.h"
#include "app/EnrolFormUnit.h"
#include "app/MainWindowStartup.h"
#include "app/LogonFormUnit.h"
#include "app/MainFormUnit.h"
#include "common/MessageRoutines.h"
#include "common/RunWideValues.h"
#include "app/ShowFormUnit.h"
#include "app/SignIn.h"
#include "forms/WindowActivation.h"
#include "data/Database.h"

#include <QCoreApplication>

namespace qz {

StartupSequence::StartupSequence(Options options)
    : m_options(std::move(options))
{
    // Without a display layer given by the caller, a desktop one is made and owned here.
    if (!m_options.display) {
        m_ownDisplay = std::make_unique<DesktopDisplayLayer>();
        m_options.display = m_ownDisplay.get();
    }
    if (m_options.alias.isEmpty())
        m_options.alias = QString::fromLatin1(kDefaultAlias);
}

StartupSequence::~StartupSequence()
{
    // The main window goes before the connection it was created with.
    m_mainForm.reset();
    m_dm.reset();
}

bool StartupSequence::run()
{
    EnsureScreenResolution(*m_options.display);

    auto splash = std::make_unique<TShowForm>();
    splash->show();
    // The repaint and event processing get the splash drawn before the data module, built next,
    // holds the thread.
    splash->repaint();
    QCoreApplication::processEvents();

    // The flag is cleared first because TDM reports failure by setting it, and it is checked right
    // after construction.
    runWide().StartupFailed = false;

    m_dm = std::make_unique<TDM>(m_options.alias);
    if (runWide().StartupFailed)
        return false;

    try {
        // Exceptions from building the main window are shown through HandleApplicationError and
        // end start-up.
        m_mainForm = std::make_unique<TMainForm>(*m_dm, m_options.lockDirectory);
    } catch (...) {
        HandleApplicationError(std::current_exception());
        return false;
    }
    if (m_mainForm->anotherCopyRunning())
        return false;

    // The splash stays up at least its three seconds, however fast the rest was.
    while (splash->tmMainTimer->isActive())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The splash is gone before the sign-in windows open.
    splash.reset();

    if (!signIn())
        return false;
    TMainForm* form = m_mainForm.get();
    // The backup offer is connected only after a user has signed in.
    form->OnStartupBackup = [form] { form->StartupBackupOffer(); };
    m_mainForm->showMaximized();
    return true;
}

bool StartupSequence::signIn()
{
    int systemUsers = 0;
    try {
        systemUsers = systemUserCount(m_dm->MainDatabase());
    } catch (...) {
        HandleApplicationError(std::current_exception());
        return false;
    }
    // No system user means a first run: enrolment replaces the logon, and cancelling it ends the
    // program.
    if (systemUsers <= 0) {
        TEnrolForm enrol(m_dm->MainDatabase(), m_mainForm.get());
        BringWindowForward(&enrol);
        if (enrol.exec() != QDialog::Accepted)
            return false;
        // The caption was read before the company existed.
        m_mainForm->setWindowTitle(mainWindowCaption(runWide().SenderCompanyName));
        return true;
    }
    // Both windows use the main window as owner, so they open in front of it even though it is not
    // yet shown.
    TLogonForm logon(m_dm->MainDatabase(), m_mainForm.get());
    BringWindowForward(&logon);
    return logon.exec() == QDialog::Accepted;
}

} // namespace qz
