#include "TExecuteThread.h"

#include "toolchain/TkvThread.h"

#include <exception>

TExecuteThread::TExecuteThread(TkvThread *owner, int tag) : m_owner(owner), m_tag(tag) {}

void TExecuteThread::run()
{
    // The owner outlives every worker it started (its destructor waits), and
    // OnExecute is not changed while a run is active.
    const TOnExecute &work = m_owner->OnExecute();
    if (!work)
        return;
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

void TExecuteThread::SetSuspended(bool suspended)
{
    QMutexLocker lock(&m_mutex);
    m_suspended = suspended;
    if (!suspended)
        m_resumed.wakeAll();
}

bool TExecuteThread::Suspended() const
{
    QMutexLocker lock(&m_mutex);
    return m_suspended;
}

void TExecuteThread::WaitWhileSuspended()
{
    auto *self = qobject_cast<TExecuteThread *>(QThread::currentThread());
    if (!self)
        return;
    QMutexLocker lock(&self->m_mutex);
    while (self->m_suspended)
        self->m_resumed.wait(&self->m_mutex);
}
