#include "TkvThread.h"

#include "platform/ErrorPresenter.h"
#include "toolchain/TExecuteThread.h"

namespace {

// Thread priorities as Linux niceness values.
int niceness(TThreadPriority priority)
{
    switch (priority) {
    case tpIdle: return 19;
    case tpLowest: return 10;
    case tpLower: return 5;
    case tpNormal: return 0;
    case tpHigher: return -5;
    case tpHighest: return -10;
    case tpTimeCritical: return -20;
    }
    return 0;
}

} // namespace

TkvThread::TkvThread(QObject *Owner) : QObject(Owner), FThreadWnd(new QObject(this)), FAbout(QStringLiteral(u"关于.")) {}

TkvThread::~TkvThread()
{
    // No completion may arrive while the workers are being waited for.
    delete FThreadWnd;
    FThreadWnd = nullptr;
    // Deleting a worker resumes and joins it.
    delete FExecuteThread;
    releaseOrphans(true);
}

void TkvThread::Execute()
{
    bool Start = true;
    try {
        if (FOnStart)
            FOnStart(FTag, Start);
        if (Start && FOnExecute)
            startWorker();
    } catch (...) {
        // A failed start is dropped silently.
        Terminate();
    }
}

void TkvThread::startWorker()
{
    releaseOrphans(false);
    if (!FThreadWnd)
        FThreadWnd = new QObject(this);
    auto *thread = new TExecuteThread(this, FTag);
    // Queued onto the window object: when it is gone (Terminate) the
    // completion is simply not received.
    connect(thread, &TExecuteThread::WorkDone, FThreadWnd, [this, thread] { workerFinished(thread); }, Qt::QueuedConnection);
    FExecuteThread = thread;
    thread->Start(niceness(FPriority));
}

void TkvThread::workerFinished(TExecuteThread *thread)
{
    thread->Wait();
    if (!thread->ErrorMessage().isEmpty())
        ErrorPresenter::show(thread->ErrorMessage());
    if (FOnTerminate)
        FOnTerminate(thread);
    if (FExecuteThread == thread)
        FExecuteThread = nullptr;
    delete thread;
}

void TkvThread::Suspend()
{
    if (FExecuteThread)
        FExecuteThread->SetSuspended(true);
}

void TkvThread::Resume()
{
    if (FExecuteThread)
        FExecuteThread->SetSuspended(false);
}

void TkvThread::Terminate()
{
    if (!FExecuteThread)
        return;
    delete FThreadWnd;
    FThreadWnd = nullptr;
    // Nobody could resume a suspended worker once it is cut loose.
    FExecuteThread->SetSuspended(false);
    m_orphans.emplace_back(FExecuteThread);
    FExecuteThread = nullptr;
}

void TkvThread::releaseOrphans(bool wait)
{
    for (auto it = m_orphans.begin(); it != m_orphans.end();) {
        if (wait)
            (*it)->Wait();
        it = (*it)->Finished() ? m_orphans.erase(it) : it + 1;
    }
}
