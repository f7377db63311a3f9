#pragma once

#include "toolchain/KvThreadEvents.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class TExecuteThread;

enum TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

// Runs one piece of work on a background thread: OnStart on the caller's
// thread (may refuse, may set the tag), OnExecute on a new thread, then
// OnTerminate on the thread that owns the component, after which the worker
// is released. Each worker is given the work, the tag and the OnTerminate in
// force when it starts. Live on the UI thread.
class TkvThread : public QObject
{
    Q_OBJECT

public:
    explicit TkvThread(QObject *Owner = nullptr);
    // Waits for every worker that is still running; their OnTerminate no
    // longer fires.
    ~TkvThread() override;

    void Execute();
    // Pause and go on again at the points where the work waits while suspended
    // (see TExecuteThread::WaitWhileSuspended): a build stops handing on lines.
    void Suspend();
    void Resume();
    // Cuts the running worker loose: the component no longer counts it as its
    // run, so ExecuteThread() is null and Suspend and Resume no longer reach
    // it. The work runs to its end; its OnTerminate still fires on this
    // thread then, and the worker is released after it.
    void Terminate();

    TThreadPriority Priority() const { return FPriority; }
    void SetPriority(TThreadPriority value) { FPriority = value; }
    const TOnStart &OnStart() const { return FOnStart; }
    void SetOnStart(TOnStart value) { FOnStart = std::move(value); }
    const TOnExecute &OnExecute() const { return FOnExecute; }
    void SetOnExecute(TOnExecute value) { FOnExecute = std::move(value); }
    const TNotifyEvent &OnTerminate() const { return FOnTerminate; }
    void SetOnTerminate(TNotifyEvent value) { FOnTerminate = std::move(value); }
    const QString &About() const { return FAbout; }
    void SetAbout(const QString &value) { FAbout = value; }
    int Tag() const { return FTag; }
    // The object on this thread that receives the end of every run.
    QObject *ThreadWnd() const { return FThreadWnd; }
    // The running worker, or null once it has been released or cut loose.
    TExecuteThread *ExecuteThread() const { return FExecuteThread; }

private:
    void startWorker();
    void workerDone(TExecuteThread *thread);

    int FTag = 0;
    TOnStart FOnStart;
    TOnExecute FOnExecute;
    TNotifyEvent FOnTerminate;
    TThreadPriority FPriority = tpNormal;
    QObject *FThreadWnd = nullptr;
    QString FAbout;
    TExecuteThread *FExecuteThread = nullptr;
    // Every worker not yet released: the running one and any cut loose by
    // Terminate or replaced by a later run. Released workers are joined.
    std::vector<std::unique_ptr<TExecuteThread>> m_workers;
};
