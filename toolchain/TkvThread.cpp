#include "TkvThread.h"

#include "toolchain/TExecuteThread.h"

namespace {

// Thread priorities as steps of Linux niceness from the process's own.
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
    // Every worker ends before the receiver goes, so none is still posting its
    // end; what they have posted goes with the receiver, unhandled.
    for (const auto &worker : m_workers) {
        worker->SetSuspended(false);
        worker->Wait();
    }
    delete FThreadWnd;
    FThreadWnd = nullptr;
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
    auto *thread = m_workers.emplace_back(std::make_unique<TExecuteThread>(FOnExecute, FTag, FOnTerminate)).get();
    // Every run's end reaches this thread, whether or not the run has been
    // cut loose meanwhile.
    connect(thread, &TExecuteThread::WorkDone, FThreadWnd, [this, thread] { workerDone(thread); }, Qt::QueuedConnection);
    FExecuteThread = thread;
    thread->Start(niceness(FPriority));
}

void TkvThread::workerDone(TExecuteThread *thread)
{
    thread->Finish();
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
    // Nobody could resume a suspended worker once it is cut loose.
    FExecuteThread->SetSuspended(false);
    FExecuteThread = nullptr;
}
