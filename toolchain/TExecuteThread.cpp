#include "TExecuteThread.h"

#include "toolchain/TkvThread.h"

#include <exception>
#include <sys/resource.h>
#include <unistd.h>

namespace {

thread_local TExecuteThread *t_current = nullptr;

} // namespace

TExecuteThread::TExecuteThread(TkvThread *owner, int tag) : m_owner(owner), m_tag(tag) {}

TExecuteThread::~TExecuteThread()
{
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

bool TExecuteThread::Finished() const
{
    std::lock_guard lock(m_mutex);
    return m_finished;
}

void TExecuteThread::run(int niceness)
{
    t_current = this;
    // Linux keeps a niceness per thread.
    if (niceness != 0)
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), niceness);
    // The owner outlives every worker it started (its destructor waits), and
    // OnExecute is not changed while a run is active.
    const TOnExecute &work = m_owner->OnExecute();
    if (work) {
        const QString unknown = QStringLiteral("Unknown error in background work.");
        try {
            work(m_tag);
        } catch (const std::exception &e) {
            m_errorMessage = QString::fromStdString(e.what());
            if (m_errorMessage.isEmpty())
                m_errorMessage = unknown;
        } catch (...) {
            m_errorMessage = unknown;
        }
    }
    {
        std::lock_guard lock(m_mutex);
        m_finished = true;
    }
    emit WorkDone();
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
