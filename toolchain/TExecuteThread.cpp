/*
 * Runs one piece of work on its own std::thread and reports when it ends. Start launches run,
 * which records this object as the thread's current one, applies the niceness step, calls the work
 * with its tag and turns any exception into a stored message before emitting WorkDone. Finish then
 * joins, shows that message and fires the termination event. Suspension is a flag under a mutex
 * with a condition variable, and the worker checks it through the static WaitWhileSuspended.
 */
#include "TExecuteThread.h"

#include "platform/ErrorPresenter.h"

#include <exception>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Set only by run, so WaitWhileSuspended called from any other thread finds no object and returns
// at once.
thread_local TExecuteThread *t_current = nullptr;

} // namespace

TExecuteThread::TExecuteThread(TOnExecute work, int tag, TNotifyEvent onTerminate)
    : m_work(std::move(work)), m_tag(tag), m_onTerminate(std::move(onTerminate))
{
}

TExecuteThread::~TExecuteThread()
{
    // Resumes first, because a worker parked in WaitWhileSuspended would never end and the join
    // would block forever.
    SetSuspended(false);
    Wait();
}

void TExecuteThread::Start(int niceness)
{
    m_thread = std::thread([this, niceness] { run(niceness); });
}

void TExecuteThread::Wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

void TExecuteThread::run(int niceness)
{
    t_current = this;
    // Linux keeps a niceness per thread. The step is taken from the niceness
    // the thread starts with, as a thread priority is relative to its process.
    if (niceness != 0) {
        const auto self = static_cast<id_t>(gettid());
        setpriority(PRIO_PROCESS, self, getpriority(PRIO_PROCESS, self) + niceness);
    }
    if (m_work) {
        const QString unknown = QStringLiteral("Unknown error in background work.");
        try {
            m_work(m_tag);
        } catch (const std::exception &e) {
            m_errorMessage = QString::fromStdString(e.what());
            if (m_errorMessage.isEmpty())
                m_errorMessage = unknown;
        } catch (...) {
            m_errorMessage = unknown;
        }
    }
    // Emitted after an exception too, so Finish always gets its cue.
    emit WorkDone();
}

void TExecuteThread::Finish()
{
    Wait();
    if (!m_errorMessage.isEmpty())
        ErrorPresenter::show(m_errorMessage);
    if (m_onTerminate)
        m_onTerminate(this);
}

void TExecuteThread::SetSuspended(bool suspended)
{
    std::lock_guard lock(m_mutex);
    m_suspended = suspended;
    if (!suspended)
        m_resumed.notify_all();
}

bool TExecuteThread::Suspended() const
{
    std::lock_guard lock(m_mutex);
    return m_suspended;
}

void TExecuteThread::WaitWhileSuspended()
{
    TExecuteThread *self = t_current;
    if (!self)
        return;
    std::unique_lock lock(self->m_mutex);
    self->m_resumed.wait(lock, [self] { return !self->m_suspended; });
}
