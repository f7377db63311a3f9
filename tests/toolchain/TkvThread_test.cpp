/*
 * Tests TkvThread. Execute runs OnStart on the caller's thread, where it can set the tag or refuse
 * the start, then runs OnExecute with that tag on a TExecuteThread worker. Afterwards it calls
 * OnTerminate back on the owning thread, passing the worker as sender. The fixture creates one
 * QCoreApplication for the suite, since terminate notices need the owning thread's event loop, and
 * pumpUntil drives that loop. Cases cover refusal, exceptions in either callback, priority,
 * cooperative suspension, destruction while running and overlapping runs.
 */
#include "platform/ErrorPresenter.h"
#include "toolchain/TExecuteThread.h"
#include "toolchain/TkvThread.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <thread>
#include <sys/resource.h>
#include <unistd.h>

namespace {

class TkvThreadTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "TkvThread_test";
            static char *argv[] = {name, nullptr};
            new QCoreApplication(argc, argv);
        }
    }
    // A handler that captures one test's locals must not outlive that test.
    void TearDown() override { ErrorPresenter::setHandler(nullptr); }

    // Runs the event loop until the condition holds (or a generous limit passes).
    static bool pumpUntil(const std::function<bool()> &condition)
    {
        // Sleeping a millisecond between passes keeps the wait from spinning. The final check is
        // returned, so a timeout reads as false.
        QDeadlineTimer deadline(10000);
        while (!condition() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(1);
        }
        return condition();
    }
};

TEST_F(TkvThreadTest, RefusedStartCreatesNoWorker)
{
    TkvThread thread;
    int executed = 0, terminated = 0;
    // Clearing Start refuses the run, so neither of the callbacks below may fire.
    thread.SetOnStart([](int &, bool &Start) { Start = false; });
    thread.SetOnExecute([&](int) { ++executed; });
    thread.SetOnTerminate([&](QObject *) { ++terminated; });
    thread.Execute();
    EXPECT_EQ(thread.ExecuteThread(), nullptr);
    // Gives any queued terminate notice a chance to arrive before the counts are checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(executed + terminated, 0);
}

TEST_F(TkvThreadTest, TagReachesTheWorkerAndTerminateRunsOnTheOwnersThread)
{
    TkvThread thread;
    std::atomic<int> seenTag{-1};
    std::atomic<std::thread::id> workThread{};
    QThread *terminateThread = nullptr;
    QObject *sender = nullptr;
    thread.SetOnStart([](int &Tag, bool &) { Tag = 5; });
    thread.SetOnExecute([&](int Tag) {
        seenTag = Tag;
        workThread = std::this_thread::get_id();
    });
    thread.SetOnTerminate([&](QObject *Sender) {
        terminateThread = QThread::currentThread();
        sender = Sender;
    });
    thread.Execute();
    TExecuteThread *worker = thread.ExecuteThread();
    ASSERT_NE(worker, nullptr);
    // ExecuteThread() drops back to null once the run has finished and been reported.
    ASSERT_TRUE(pumpUntil([&] { return thread.ExecuteThread() == nullptr; }));
    EXPECT_EQ(seenTag, 5);
    EXPECT_EQ(thread.Tag(), 5);
    EXPECT_NE(workThread.load(), std::this_thread::get_id());
    EXPECT_EQ(terminateThread, QThread::currentThread());
    EXPECT_EQ(sender, worker);
}

TEST_F(TkvThreadTest, WithoutWorkOnlyOnStartRuns)
{
    TkvThread thread;
    int started = 0, terminated = 0;
    thread.SetOnStart([&](int &, bool &) { ++started; });
    thread.SetOnTerminate([&](QObject *) { ++terminated; });
    thread.Execute();
    // Without OnExecute no worker is started, so there is also no terminate notice to deliver.
    QCoreApplication::processEvents();
    EXPECT_EQ(started, 1);
    EXPECT_EQ(terminated, 0);
    EXPECT_EQ(thread.ExecuteThread(), nullptr);
}

TEST_F(TkvThreadTest, ExceptionInWorkIsShownThenTheRunEndsNormally)
{
    QStringList events;
    ErrorPresenter::setHandler([&](const QString &message) { events << "shown: " + message; });
    TkvThread thread;
    thread.SetOnExecute([](int) { throw std::runtime_error("compile exploded"); });
    thread.SetOnTerminate([&](QObject *) { events << "terminate"; });
    thread.Execute();
    ASSERT_TRUE(pumpUntil([&] { return thread.ExecuteThread() == nullptr; }));
    // The order shows that the message is presented before the terminate callback runs.
    EXPECT_EQ(events, QStringList({"shown: compile exploded", "terminate"}));
}

TEST_F(TkvThreadTest, ExceptionInOnStartIsSwallowed)
{
    TkvThread thread;
    int executed = 0;
    thread.SetOnStart([](int &, bool &) { throw std::runtime_error("no"); });
    thread.SetOnExecute([&](int) { ++executed; });
    EXPECT_NO_THROW(thread.Execute());
    QCoreApplication::processEvents();
    EXPECT_EQ(executed, 0);
}

TEST_F(TkvThreadTest, PriorityIsAppliedToTheWorker)
{
    TkvThread thread;
    std::atomic<int> priority{-1};
    thread.SetPriority(tpLower);
    // On Linux, getpriority with a thread id returns that thread's nice value.
    thread.SetOnExecute([&](int) { priority = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())); });
    thread.Execute();
    ASSERT_TRUE(pumpUntil([&] { return thread.ExecuteThread() == nullptr; }));
    // Five steps nicer than the test itself.
    EXPECT_EQ(priority, getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())) + 5);
}

TEST_F(TkvThreadTest, SuspendHoldsCooperativeWorkUntilResumed)
{
    TkvThread thread;
    std::atomic<bool> release{false};
    std::atomic<int> steps{0};
    // The work waits for release so that Suspend is certainly called before it reaches
    // WaitWhileSuspended, the point where a suspended worker blocks.
    thread.SetOnExecute([&](int) {
        while (!release)
            QThread::msleep(1);
        TExecuteThread::WaitWhileSuspended();
        ++steps;
    });
    thread.Execute();
    thread.Suspend();
    release = true;
    // This is time in which the worker would have counted a step had Suspend not held it.
    QThread::msleep(50);
    EXPECT_EQ(steps, 0);
    thread.Resume();
    ASSERT_TRUE(pumpUntil([&] { return thread.ExecuteThread() == nullptr; }));
    EXPECT_EQ(steps, 1);
}

TEST_F(TkvThreadTest, DestroyingTheComponentWaitsForItsWorker)
{
    std::atomic<bool> finished{false};
    int terminated = 0;
    {
        TkvThread thread;
        thread.SetOnExecute([&](int) {
            QThread::msleep(100);
            finished = true;
        });
        thread.SetOnTerminate([&](QObject *) { ++terminated; });
        thread.Execute();
    }
    // Leaving the scope destroyed the component, which blocked until the worker's 100 ms of work
    // was done. Its terminate notice is never delivered.
    EXPECT_TRUE(finished);
    QCoreApplication::processEvents();
    EXPECT_EQ(terminated, 0);
}

TEST_F(TkvThreadTest, ASecondRunWhileTheFirstIsActiveEndsBothNormally)
{
    std::atomic<bool> go{false};
    int terminated = 0;
    {
        TkvThread thread;
        thread.SetOnExecute([&](int) {
            while (!go)
                QThread::msleep(1);
        });
        thread.SetOnTerminate([&](QObject *) { ++terminated; });
        thread.Execute();
        // A second Execute while the first worker still waits on go starts another worker, and
        // both runs are reported.
        thread.Execute();
        go = true;
        ASSERT_TRUE(pumpUntil([&] { return terminated == 2; }));
        // go is already true, so this run ends almost at once, but the scope closes right after
        // and its terminate is never counted.
        thread.Execute();
    }
    // The third run was still going when the component went: it was joined.
    EXPECT_EQ(terminated, 2);
}

TEST_F(TkvThreadTest, AStartFailureCutsTheRunLooseAndItStillTerminatesOnce)
{
    TkvThread thread;
    std::atomic<bool> go{false};
    std::atomic<int> runs{0};
    QList<QThread *> terminateThreads;
    QList<int> runsAtTerminate;
    thread.SetOnExecute([&](int) {
        while (!go)
            QThread::msleep(1);
        ++runs;
    });
    thread.SetOnTerminate([&](QObject *) {
        terminateThreads << QThread::currentThread();
        runsAtTerminate << runs;
    });
    thread.Execute();
    // A second start whose OnStart raises: Execute calls Terminate.
    thread.SetOnStart([](int &, bool &) { throw std::runtime_error("refused"); });
    // The first run is still blocked on go, yet after the failed start the component no longer
    // tracks it.
    thread.Execute();
    EXPECT_EQ(thread.ExecuteThread(), nullptr);
    go = true;
    ASSERT_TRUE(pumpUntil([&] { return !terminateThreads.isEmpty(); }));
    // Nothing more is on its way.
    QThread::msleep(50);
    QCoreApplication::processEvents();
    // The cut-loose first run is still reported exactly once, on the test thread, after its step
    // was counted.
    EXPECT_EQ(terminateThreads, QList<QThread *>{QThread::currentThread()});
    EXPECT_EQ(runsAtTerminate, QList<int>{1});

    // A later run is received as before.
    thread.SetOnStart(nullptr);
    // With OnStart cleared, a fresh run starts and is reported as usual.
    thread.Execute();
    ASSERT_TRUE(pumpUntil([&] { return terminateThreads.size() == 2; }));
    EXPECT_EQ(runs, 2);
}

} // namespace
