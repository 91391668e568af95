#include "waybill/BatchPrinting.h"

#include "common/MessageRoutines.h"
#include "common/SharedWords.h"
#include "data/QZQueryUnit.h"
#include "waybill/PrintQueue.h"

namespace qz {

namespace {

// The printer still works through the job before last: wait for it.
constexpr int kMaxWaitingJobs = 1;

// Clears the tick flag however the tick ends.
class TickGuard {
public:
    explicit TickGuard(bool& flag)
        : m_flag(flag)
    {
        m_flag = true;
    }
    ~TickGuard() { m_flag = false; }
    TickGuard(const TickGuard&) = delete;
    TickGuard& operator=(const TickGuard&) = delete;

private:
    bool& m_flag;
};

} // namespace

std::optional<BatchStart> askBatchStart(TQZQuery& records, bool printerInstalled)
{
    if (!records.isOpen() || records.isEmpty()) {
        ShowWarningMessage(QStringLiteral("没有快递记录，不能批量打印"));
        return std::nullopt;
    }
    if (!printerInstalled) {
        ShowWarningMessage(QStringLiteral("没有安装打印机"));
        return std::nullopt;
    }
    if (!AskQuestion(QStringLiteral("是否开始批量打印快递单")))
        return std::nullopt;

    BatchStart start;
    if (records.recNo() > 0
        && AskQuestion(QStringLiteral("当前记录不是第一个记录，是否从当前记录开始打印"))) {
        start.startedFromFirst = false;
        return start;
    }
    records.first();
    return start;
}

BatchPrinting::BatchPrinting(TQZQuery& records, QueueLength queueLength, PrintCurrent printCurrent,
                             BatchStart start, QObject* parent)
    : QObject(parent)
    , m_records(records)
    , m_queueLength(std::move(queueLength))
    , m_printCurrent(std::move(printCurrent))
    , m_start(start)
    , m_pastEnd(!records.isOpen() || records.isEmpty())
{
}

int BatchPrinting::recordCount() const
{
    return m_records.isOpen() ? m_records.recordCount() : 0;
}

void BatchPrinting::setState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged(state);
}

void BatchPrinting::start()
{
    setState(State::Running);
    tick();
}

void BatchPrinting::stop()
{
    setState(State::Stopped);
}

void BatchPrinting::resume()
{
    setState(State::Running);
    tick();
}

void BatchPrinting::tick()
{
    // A message box of this tick runs its own event loop, in which the timer
    // keeps firing: those ticks must not pile up further boxes or print on.
    if (m_inTick || m_state != State::Running)
        return;
    TickGuard guard(m_inTick);
    // The monitor answers every failure of a tick with its own message, and
    // stays on the record, so nothing of it reaches the program-wide handler.
    try {
        step();
    } catch (...) {
        fail();
    }
}

void BatchPrinting::step()
{
    const int queued = m_queueLength();
    if (queued > kMaxWaitingJobs || m_pastEnd)
        return;

    if (m_records.fieldText(QStringLiteral("STATUS")) == kPrintedText) {
        ++m_alreadyPrinted;
    } else if (queued == -1) {
        stop();
        ShowWarningMessage(noDefaultPrinterText());
        return;
    } else {
        // A page that did not reach the printer leaves the record current,
        // unmarked and uncounted, so that continuing tries it again.
        if (!m_printCurrent()) {
            fail();
            return;
        }
        ++m_sent;
    }
    emit countersChanged();
    moveToNext();
}

void BatchPrinting::moveToNext()
{
    if (m_records.next())
        return;
    m_pastEnd = true;
    setState(State::Finished);
    ShowWarningMessageTo(m_owner, QStringLiteral("打印命令全部发送完毕"));
}

void BatchPrinting::fail()
{
    // Stopped, not finished: the person may continue once the printer is ready.
    setState(State::Stopped);
    ShowWarningMessageTo(m_owner, QStringLiteral("打印过程发生错误"));
}

} // namespace qz
