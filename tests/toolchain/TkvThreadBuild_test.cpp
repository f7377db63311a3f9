/*
 * Runs a build through TkvDelphiTools on a TkvThread worker, using a TestPrefix whose registry
 * names a C:\XE2 root and whose DCC32.EXE is a shell script. The first test forwards each compiler
 * line to a QObject on the test thread with a queued call, so the list is only touched there. It
 * then pumps events until the terminate callback has run and all 201 lines have arrived. The
 * second test gathers lines under a mutex straight from the worker, suspends it after the first
 * line and checks that nothing more is handed on until Resume.
 */
#include "tests/support/TestPrefix.h"
#include "toolchain/TkvDelphiTools.h"
#include "toolchain/TkvThread.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace {

const QByteArray kRegistry = R"([Software\\Embarcadero\\BDS\\9.0] 1702339200
"RootDir"="C:\\XE2\\"
)";

void ensureApplication()
{
    // Only one QCoreApplication may exist per process. argc and argv are static because Qt keeps
    // referring to them for the application's lifetime, and the object is never deleted.
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "TkvThreadBuild_test";
        static char *argv[] = {name, nullptr};
        new QCoreApplication(argc, argv);
    }
}

// A build on the worker with its lines handed to the UI thread, the way the
// main window runs one.
TEST(TkvThreadBuildTest, BuildOnTheWorkerDeliversLinesToTheUiThreadInOrder)
{
    ensureApplication();
    TestPrefix prefix(kRegistry);
    // The script prints 200 progress lines and one summary line, which is why 201 lines are waited
    // for below.
    prefix.writeFile(QStringLiteral("C:\\XE2\\Bin\\DCC32.EXE"), "#!/bin/sh\nfor i in $(seq 1 200); do echo \"Unit$i.pas($i)\"; done\necho '200 lines, 0.01 seconds, 10 bytes code, 10 bytes data.'\n", true);
    prefix.writeFile(QStringLiteral("D:\\App\\App.dpr"), "program App;\nbegin\nend.\n");

    TkvDelphiTools tools(prefix.host());
    tools.SetBuildTargetVersion(DelphiXE2);
    tools.SetProjectFile(QStringLiteral("D:\\App\\App.dpr"));

    QObject uiReceiver;
    QStringList log;
    tools.SetOnDCCTextCallBack([&](const QString &line) {
        // The line is captured by value because the lambda runs later, on the test thread, when
        // processEvents delivers it. Since log is only touched there, it needs no lock.
        QMetaObject::invokeMethod(&uiReceiver, [&log, line] { log << line; }, Qt::QueuedConnection);
    });
    std::atomic<bool> built{false};
    bool terminated = false;
    TkvThread worker;
    worker.SetOnExecute([&](int) { built = tools.Build(); });
    worker.SetOnTerminate([&](QObject *) { terminated = true; });
    worker.Execute();

    QDeadlineTimer deadline(30000);
    // Both conditions are checked because the terminate notice and the queued lines are separate
    // events, so either may still be pending when the other has been handled.
    while (!(terminated && log.size() == 201) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(built);
    EXPECT_TRUE(terminated);
    ASSERT_EQ(log.size(), 201);
    EXPECT_EQ(log.first(), QStringLiteral("Unit1.pas(1)"));
    EXPECT_TRUE(log.last().contains(QStringLiteral("seconds,")));
}

TEST(TkvThreadBuildTest, ASuspendedBuildHandsOnNoLineUntilResumed)
{
    ensureApplication();
    TestPrefix prefix(kRegistry);
    prefix.writeFile(QStringLiteral("D:\\App\\App.dpr"), "program App;\nbegin\nend.\n");
    // This is the host path that D:\App maps to, plus go. The script polls for this file before
    // writing its remaining lines.
    const QString gate = prefix.host(QStringLiteral("D:\\App")) + QStringLiteral("/go");
    // The compiler writes one line, then the rest once the gate is open.
    prefix.writeFile(QStringLiteral("C:\\XE2\\Bin\\DCC32.EXE"),
                     "#!/bin/sh\necho first\nwhile [ ! -e '" + QFile::encodeName(gate) + "' ]; do sleep 0.01; done\n"
                     "echo second\necho '1 lines, 0.01 seconds, 10 bytes code, 10 bytes data.'\n", true);
    TkvDelphiTools tools(prefix.mapper());
    tools.SetBuildTargetVersion(DelphiXE2);
    tools.SetProjectFile(QStringLiteral("D:\\App\\App.dpr"));

    std::mutex mutex;
    QStringList lines;
    tools.SetOnDCCTextCallBack([&](const QString &line) {
        std::lock_guard lock(mutex);
        lines << line;
    });
    const auto seen = [&] {
        std::lock_guard lock(mutex);
        return lines;
    };
    bool terminated = false;
    TkvThread worker;
    worker.SetOnExecute([&](int) { tools.Build(); });
    worker.SetOnTerminate([&](QObject *) { terminated = true; });
    worker.Execute();

    QDeadlineTimer deadline(30000);
    // Here lines arrive directly on the worker thread, so plain sleeping is enough and no event
    // loop is needed.
    while (seen().isEmpty() && !deadline.hasExpired())
        QThread::msleep(1);
    ASSERT_EQ(seen(), QStringList{"first"});
    worker.Suspend();
    TestPrefix::writeHostFile(gate, "open");
    // The compiler has written the rest; none of it is handed on.
    QThread::msleep(300);
    EXPECT_EQ(seen(), QStringList{"first"});

    worker.Resume();
    while (!terminated && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(terminated);
    // The three lines are first, second and the summary line.
    EXPECT_EQ(seen().size(), 3);
}

} // namespace
