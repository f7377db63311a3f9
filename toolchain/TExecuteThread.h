#pragma once

#include "toolchain/KvThreadEvents.h"

#include <QObject>
#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>

// The worker thread behind TkvThread. It is given its work, the tag of its run
// and its own termination event when it is made, and reads nothing back from
// the component that made it. A plain std::thread underneath, so that joining
// it orders everything the work wrote before whoever joins.
class TExecuteThread : public QObject
{
    Q_OBJECT

public:
    TExecuteThread(TOnExecute work, int tag, TNotifyEvent onTerminate);
    // Joins the worker.
    ~TExecuteThread() override;

    // Starts the work at a niceness that matches the priority; raising it may
    // be refused by the system, which leaves the thread at normal priority.
    void Start(int niceness);
    // Blocks until the work has ended; afterwards ErrorMessage() may be read.
    void Wait();
    // The message of an exception that ended the work, empty when none did.
    const QString &ErrorMessage() const { return m_errorMessage; }
    // On the thread that made it, once WorkDone() has arrived there: waits for
    // the worker, shows the message of an exception that ended the work, then
    // runs the termination event with this object as Sender.
    void Finish();

    // A thread cannot be frozen safely from outside, so suspension is
    // cooperative: work pauses where it calls WaitWhileSuspended(). The line
    // relay of every console tool does, so a suspended build hands on no more
    // lines until it is resumed (and the tool stops once its pipe is full).
    void SetSuspended(bool suspended);
    bool Suspended() const;
    // On a worker thread: blocks while it is suspended. Elsewhere it returns
    // at once.
    static void WaitWhileSuspended();

signals:
    // Emitted from the worker thread when the work has ended.
    void WorkDone();

private:
    void run(int niceness);

    const TOnExecute m_work;
    const int m_tag;
    const TNotifyEvent m_onTerminate;
    QString m_errorMessage;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_resumed;
    bool m_suspended = false;
};
