/*
 * Start builds the progress window, sets the three bars from the flags and the stored maxima,
 * plays the animation, shows the window and sets a wait cursor. Stop undoes all of this and may be
 * called at any time. Progress reaches only the first bar, through SetMax and SetPosition. Stopped
 * processes pending events so the window repaints and a press of its Stop button can be read.
 */
#include "forms/QZThreadUnit.h"

#include "forms/TQZThreadFormUnit.h"

#include <QApplication>
#include <QProgressBar>

#include <exception>

namespace qz {

TQZThread::TQZThread(QObject* owner)
    : QObject(owner)
{
}

TQZThread::~TQZThread()
{
    Stop();
}

TThreadForm* TQZThread::window() const
{
    return m_window.get();
}

void TQZThread::prepareWindow(TThreadForm& form)
{
    form.Animate1->setFrames(animationFrames(Kind));
}

void TQZThread::Start()
{
    if (m_active)
        return;
    try {
        m_window = std::make_unique<TThreadForm>();
        // Only the first maximum is changed by SetMax; the other two stay 100.
        const bool shown[3] = {ProgressBar1, ProgressBar2, ProgressBar3};
        QProgressBar* bars[3] = {m_window->ProgressBar1, m_window->ProgressBar2, m_window->ProgressBar3};
        for (int i = 0; i < 3; ++i) {
            bars[i]->setVisible(shown[i]);
            bars[i]->setRange(0, m_maxima[i]);
            bars[i]->setValue(0);
        }
        if (!Caption.isEmpty())
            m_window->setWindowTitle(Caption);
        m_window->setCanStop(CanStop);
        prepareWindow(*m_window);
        m_window->Animate1->play();
        m_window->show();
        m_window->raise();
        // Drawn before the owner's work holds the interface thread.
        m_window->repaint();
        // Processing events lets the window show before the owner's work blocks the interface
        // thread.
        QApplication::processEvents();
        // Set only once everything has succeeded; on the exception path Stop leaves it false.
        m_active = true;
        // At most one override cursor is pushed per Start, matched by one restore in Stop.
        if (!m_busyCursor) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            m_busyCursor = true;
        }
    } catch (const std::exception&) {
        // The owner's work goes on without the window.
        Stop();
    }
}

void TQZThread::releaseWindow()
{
    if (m_window) {
        m_window->Animate1->stop();
        m_window->hide();
        // Resetting the pointer destroys the window, so window() then returns null.
        m_window.reset();
    }
}

void TQZThread::Stop()
{
    releaseWindow();
    m_active = false;
    // Only the cursor Start set is taken back, so an owner's own stays.
    if (m_busyCursor) {
        QApplication::restoreOverrideCursor();
        m_busyCursor = false;
    }
}

void TQZThread::SetMax(int n)
{
    m_maxima[0] = n;
    // Without a window the maximum is only stored for the next Start.
    if (m_window) {
        m_window->ProgressBar1->setRange(0, n);
        m_window->ProgressBar1->setValue(0);
    }
}

void TQZThread::SetPosition(int n)
{
    if (m_window)
        m_window->ProgressBar1->setValue(n);
}

bool TQZThread::Stopped()
{
    QApplication::processEvents();
    // Always false while no window exists.
    return m_window && m_window->stopRequested();
}

} // namespace qz
