#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TExecuteThread;

enum TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

using TOnStart = std::function<void(int &Tag, bool &Start)>;
using TOnExecute = std::function<void(int Tag)>;
using TNotifyEvent = std::function<void(QObject *Sender)>;

// Runs one piece of work on a background thread: OnStart on the caller's
// thread (may refuse, may set the tag), OnExecute on a new thread, then
// OnTerminate on the thread that owns the component, after which the worker
// is released. Live on the UI thread.
class TkvThread : public QObject
{
    Q_OBJECT

public:
    explicit TkvThread(QObject *Owner = nullptr);
    // Waits for a worker that is still running, so it never reaches a
    // released owner.
    ~TkvThread() override;

    void Execute();
    void Suspend();
    void Resume();
    // Cuts the running worker loose: its completion is no longer received and
    // OnTerminate does not fire for it. The work itself runs to its end.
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
    // The object that receives the completion of a run.
    QObject *ThreadWnd() const { return FThreadWnd; }
    // The running worker, or null once it has been released.
    TExecuteThread *ExecuteThread() const { return FExecuteThread; }

private:
    void startWorker();
    void workerFinished(TExecuteThread *thread);
    void releaseFinished();

    int FTag = 0;
    TOnStart FOnStart;
    TOnExecute FOnExecute;
    TNotifyEvent FOnTerminate;
    TThreadPriority FPriority = tpNormal;
    QObject *FThreadWnd = nullptr;
    QString FAbout;
    TExecuteThread *FExecuteThread = nullptr;
    // Every worker not yet released: the running one, one whose completion is
    // on its way, and any cut loose by Terminate. Released workers are joined.
    std::vector<std::unique_ptr<TExecuteThread>> m_workers;
};
