#include "tests/support/TestPrefix.h"
#include "toolchain/TkvDelphiTools.h"
#include "toolchain/TkvThread.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

namespace {

const QByteArray kRegistry = R"([Software\\Embarcadero\\BDS\\9.0] 1702339200
"RootDir"="C:\\XE2\\"
)";

// A build on the worker with its lines handed to the UI thread, the way the
// main window runs one.
TEST(TkvThreadBuildTest, BuildOnTheWorkerDeliversLinesToTheUiThreadInOrder)
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "TkvThreadBuild_test";
        static char *argv[] = {name, nullptr};
        new QCoreApplication(argc, argv);
    }
    TestPrefix prefix(kRegistry);
    prefix.writeFile(QStringLiteral("C:\\XE2\\Bin\\DCC32.EXE"), "#!/bin/sh\nfor i in $(seq 1 200); do echo \"Unit$i.pas($i)\"; done\necho '200 lines, 0.01 seconds, 10 bytes code, 10 bytes data.'\n", true);
    prefix.writeFile(QStringLiteral("D:\\App\\App.dpr"), "program App;\nbegin\nend.\n");

    TkvDelphiTools tools(prefix.host());
    tools.SetBuildTargetVersion(DelphiXE2);
    tools.SetProjectFile(QStringLiteral("D:\\App\\App.dpr"));

    QObject uiReceiver;
    QStringList log;
    tools.SetOnDCCTextCallBack([&](const QString &line) {
        QMetaObject::invokeMethod(&uiReceiver, [&log, line] { log << line; }, Qt::QueuedConnection);
    });
    std::atomic<bool> built{false};
    bool terminated = false;
    TkvThread worker;
    worker.SetOnExecute([&](int) { built = tools.Build(); });
    worker.SetOnTerminate([&](QObject *) { terminated = true; });
    worker.Execute();

    QDeadlineTimer deadline(30000);
    while (!(terminated && log.size() == 201) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(built);
    EXPECT_TRUE(terminated);
    ASSERT_EQ(log.size(), 201);
    EXPECT_EQ(log.first(), QStringLiteral("Unit1.pas(1)"));
    EXPECT_TRUE(log.last().contains(QStringLiteral("seconds,")));
}

} // namespace
