#pragma once

#include <QMutex>
#include <QString>
#include <QThread>
#include <QWaitCondition>

class TkvThread;

// The worker thread behind TkvThread: runs the owner's OnExecute with its tag.
class TExecuteThread : public QThread
{
    Q_OBJECT

public:
    TExecuteThread(TkvThread *owner, int tag);

    TkvThread *Owner() const { return m_owner; }
    // The message of an exception that ended OnExecute, empty when none did.
    // Read it only after the thread has finished.
    const QString &ErrorMessage() const { return m_errorMessage; }

    // A thread cannot be frozen safely from outside on every platform, so
    // suspension is cooperative: work calls WaitWhileSuspended() at points
    // where it may pause (the compiler line relay does).
    void SetSuspended(bool suspended);
    bool Suspended() const;
    // On a worker thread: blocks while its owner keeps it suspended.
    // Elsewhere it returns at once.
    static void WaitWhileSuspended();

protected:
    void run() override;

private:
    TkvThread *m_owner;
    int m_tag;
    QString m_errorMessage;
    mutable QMutex m_mutex;
    QWaitCondition m_resumed;
    bool m_suspended = false;
};
