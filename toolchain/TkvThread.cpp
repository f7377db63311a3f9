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
    m_workers.clear();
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
    releaseFinished();
    if (!FThreadWnd)
        FThreadWnd = new QObject(this);
    auto *thread = m_workers.emplace_back(std::make_unique<TExecuteThread>(this, FTag)).get();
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
    std::erase_if(m_workers, [thread](const auto &worker) { return worker.get() == thread; });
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
    // Nobody could resume a suspended worker once it is cut loose; it is
    // joined once it has finished (or when the component goes).
    FExecuteThread->SetSuspended(false);
    FExecuteThread = nullptr;
}

void TkvThread::releaseFinished()
{
    // Only workers whose completion can no longer arrive: the others are
    // released by it.
    if (FThreadWnd)
        return;
    std::erase_if(m_workers, [](const auto &worker) { return worker->Finished(); });
}
