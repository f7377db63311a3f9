#include "TkvThread.h"

#include "platform/ErrorPresenter.h"
#include "toolchain/TExecuteThread.h"

#include <QThread>

namespace {

QThread::Priority qtPriority(TThreadPriority priority)
{
    switch (priority) {
    case tpIdle: return QThread::IdlePriority;
    case tpLowest: return QThread::LowestPriority;
    case tpLower: return QThread::LowPriority;
    case tpNormal: return QThread::NormalPriority;
    case tpHigher: return QThread::HighPriority;
    case tpHighest: return QThread::HighestPriority;
    case tpTimeCritical: return QThread::TimeCriticalPriority;
    }
    return QThread::NormalPriority;
}

} // namespace

TkvThread::TkvThread(QObject *Owner) : QObject(Owner), FThreadWnd(new QObject(this)), FAbout(QStringLiteral(u"关于.")) {}

TkvThread::~TkvThread()
{
    // No completion may arrive while the workers are being waited for.
    delete FThreadWnd;
    FThreadWnd = nullptr;
    if (FExecuteThread) {
        FExecuteThread->SetSuspended(false);
        FExecuteThread->wait();
        delete FExecuteThread;
    }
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
    connect(thread, &QThread::finished, FThreadWnd, [this, thread] { workerFinished(thread); }, Qt::QueuedConnection);
    FExecuteThread = thread;
    thread->start(qtPriority(FPriority));
}

void TkvThread::workerFinished(TExecuteThread *thread)
{
    if (!thread->ErrorMessage().isEmpty())
        ErrorPresenter::show(thread->ErrorMessage());
    if (FOnTerminate)
        FOnTerminate(thread);
    thread->wait();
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
            (*it)->wait();
        it = (*it)->isFinished() ? m_orphans.erase(it) : it + 1;
    }
}
