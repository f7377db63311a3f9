#pragma once

#include <QObject>
#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>

class TkvThread;

// The worker thread behind TkvThread: runs the owner's OnExecute with its tag
// and then emits WorkDone() from the worker. A plain std::thread underneath, so
// that joining it orders everything the work wrote before whoever joins.
class TExecuteThread : public QObject
{
    Q_OBJECT

public:
    TExecuteThread(TkvThread *owner, int tag);
    // Joins the worker.
    ~TExecuteThread() override;

    TkvThread *Owner() const { return m_owner; }
    // Starts the work at a niceness that matches the priority; raising it may
    // be refused by the system, which leaves the thread at normal priority.
    void Start(int niceness);
    // Blocks until the work has ended; afterwards ErrorMessage() may be read.
    void Wait();
    bool Finished() const;
    // The message of an exception that ended OnExecute, empty when none did.
    const QString &ErrorMessage() const { return m_errorMessage; }

    // A thread cannot be frozen safely from outside, so suspension is
    // cooperative: work calls WaitWhileSuspended() at points where it may
    // pause (the compiler line relay does).
    void SetSuspended(bool suspended);
    bool Suspended() const;
    // On a worker thread: blocks while its owner keeps it suspended. Elsewhere
    // it returns at once.
    static void WaitWhileSuspended();

signals:
    void WorkDone();

private:
    void run(int niceness);

    TkvThread *m_owner;
    int m_tag;
    QString m_errorMessage;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_resumed;
    bool m_suspended = false;
    bool m_finished = false;
};
