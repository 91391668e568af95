#pragma once

#include "common/WindowHandle.h"

#include <QObject>

#include <functional>
#include <optional>

namespace qz {

class TQZQuery;

// Where a batch starts: at the first record, or at the current one (then
// the monitor cannot know how many are left and shows no count).
struct BatchStart {
    bool startedFromFirst = true;
};

// The checks and questions before the monitor opens: an empty list or no
// installed printer refuses with its message, then the person confirms and,
// when the list does not stand at its beginning, chooses where to start.
// Moves the list to the first record unless the batch starts at the current
// one. Nothing when the batch does not start.
std::optional<BatchStart> askBatchStart(TQZQuery& records, bool printerInstalled);

// The batch monitor's decisions: one record per tick, paced by the default
// printer's queue. It is given how to read the queue and how to print the
// current record (true once the page was handed over; the printing marks
// the record itself), so it knows nothing of layouts or printers.
class BatchPrinting : public QObject {
    Q_OBJECT

public:
    enum class State {
        Idle,     // not started yet
        Running,  // ticks every 100 ms
        Stopped,  // by the person, a missing default printer or a failure; can continue
        Finished, // every record was sent or passed over
    };
    Q_ENUM(State)

    using QueueLength = std::function<int()>;
    using PrintCurrent = std::function<bool()>;

    BatchPrinting(TQZQuery& records, QueueLength queueLength, PrintCurrent printCurrent,
                  BatchStart start, QObject* parent = nullptr);

    static constexpr int kTickMs = 100;

    // The window that owns the end and error messages.
    void setOwner(WindowHandle owner) { m_owner = owner; }

    bool startedFromFirst() const { return m_start.startedFromFirst; }
    int recordCount() const;
    int sentCount() const { return m_sent; }
    int alreadyPrintedCount() const { return m_alreadyPrinted; }
    // Records dealt with so far, for the progress bar.
    int progress() const { return m_sent + m_alreadyPrinted; }
    State state() const { return m_state; }
    bool isRunning() const { return m_state == State::Running; }
    bool pastEnd() const { return m_pastEnd; }

    // Starting and continuing run one tick at once, then every 100 ms.
    void start();
    void stop();
    void resume();
    // One step: the timer calls it. A tick that comes while another one (or
    // the message box it shows) is still open does nothing.
    void tick();

signals:
    void stateChanged(qz::BatchPrinting::State state);
    void countersChanged();

private:
    void step();
    void setState(State state);
    void moveToNext();
    void fail();

    TQZQuery& m_records;
    QueueLength m_queueLength;
    PrintCurrent m_printCurrent;
    BatchStart m_start;
    WindowHandle m_owner;
    State m_state = State::Idle;
    int m_sent = 0;
    int m_alreadyPrinted = 0;
    bool m_pastEnd = false;
    bool m_inTick = false;
};

} // namespace qz
