#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <memory>

namespace qz {

class TThreadForm;

// The animation the progress window plays.
enum class TOptionKind { crCopy, crDelete, crFind };

// Shows that long work is under way: a window on top of the others with an
// animation, up to three bars and a Stop button. It starts no thread: the
// owner's work runs on the interface thread and keeps the window alive by
// calling Stopped (or otherwise processing events) between its steps.
class TQZThread : public QObject {
    Q_OBJECT
public:
    explicit TQZThread(QObject* owner = nullptr);
    ~TQZThread() override; // releases a window still shown

    QString Caption;
    bool ProgressBar1 = false, ProgressBar2 = false, ProgressBar3 = false;
    TOptionKind Kind = TOptionKind::crCopy;
    bool CanStop = false;

    bool Active() const { return m_active; }
    // Shows the window and the busy cursor; nothing while active. A failure
    // leaves the component inactive and is not passed on: the owner's work
    // goes on without the window.
    void Start();
    // Releases the window and takes back the busy cursor; any number of times.
    void Stop();
    // The first bar's maximum, now and for the next Start; its position goes to 0.
    void SetMax(int n);
    // The first bar's position; lost while no window is shown.
    void SetPosition(int n);
    // Processes the pending events once, then answers whether Stop was pressed.
    bool Stopped();

    TThreadForm* window() const; // the progress window while one exists (tests)

protected:
    // The window's last preparation before it is shown; a failure here is a
    // failing Start.
    virtual void prepareWindow(TThreadForm& form);

private:
    void releaseWindow();

    std::unique_ptr<TThreadForm> m_window;
    std::array<int, 3> m_maxima{100, 100, 100};
    bool m_active = false;
    bool m_busyCursor = false;
};

} // namespace qz
