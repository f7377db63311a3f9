// Registry changes of the management dialog run on a thread of their own
// while the application's thread keeps handling events, and tell the wait for
// Wine; undo goes the same way. Runs under ThreadSanitizer too.
#include "app/core/MainState.h"
#include "app/core/RegistryChanges.h"

#include "platform/WineRegistryBackend.h"
#include "platform/WineServerLock.h"
#include "tests/platform/WineServerLockHolder.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestApp.h"
#include "tests/support/TestPrefix.h"
#include "toolchain/TkvDelphiTool.h"
#include "toolchain/TkvDelphiTools.h"
#include "toolchain/TkvRegistryRoot.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// Gives the whole test program one QCoreApplication, made before the first test and destroyed
// after the last. The thread checks in the tests compare against its thread.
class CoreApplicationEnvironment : public testing::Environment
{
public:
    void SetUp() override { m_app = std::make_unique<QCoreApplication>(m_argc, m_argv); }
    void TearDown() override { m_app.reset(); }

private:
    // QCoreApplication keeps referring to argc and argv, so they live as members for as long as
    // the application.
    int m_argc = 1;
    // A writable array, since argv entries are char pointers.
    char m_name[16] = "core_test";
    char *m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QCoreApplication> m_app;
};

// Registered during static initialisation; googletest takes ownership of the environment.
testing::Environment *const kApplication = testing::AddGlobalTestEnvironment(new CoreApplicationEnvironment);

// Delphi 7 with one known package, A.bpl.
const QByteArray kRegistry = R"([Software\\Borland\\Delphi\\7.0] 1700000000
"RootDir"="C:\\D7\\"

[Software\\Borland\\Delphi\\7.0\\Known Packages] 1700000000
"C:\\Bpl\\A.bpl"="A"
)";

// The key read directly to see what is really registered.
const QString kKnown = QStringLiteral("Software\\Borland\\Delphi\\7.0\\Known Packages");

class RegistryChangesTest : public testing::Test
{
protected:
    // Makes the package file that is added later, and records every busy and status signal in
    // order.
    void SetUp() override
    {
        m_prefix.makeFolder(QStringLiteral("C:\\D7\\Bin"));
        m_prefix.writeFile(QStringLiteral("C:\\Bpl\\B.bpl"), "MZ");
        m_app.emplace(m_prefix.path()); // after the Bin folder, so that Delphi 7 counts as installed
        // Selects the first found version, which is Delphi 7 here, so tool() refers to it.
        m_app->ctx().Main().ChangeVersion(0);
        QObject::connect(&changes(), &RegistryChanges::busyChanged, [this](bool busy) { m_busy << busy; });
        QObject::connect(&changes(), &RegistryChanges::status, [this](const QString &text) { m_statuses << text; });
    }

    RegistryChanges &changes() { return m_app->ctx().Changes(); }
    TkvDelphiTool &tool() { return *m_app->ctx().Main().SelectedTool(); }
    // Adds B.bpl through the dialog's way of changing the registry.
    bool addB(QString *why)
    {
        // Apply gets the version, the keys the change touches (kept in the journal for undo), a
        // description and the work to run; the work's EXPECT_NE checks that it does not run on the
        // application's thread.
        return changes().Apply(tool(), UndoJournal::PackageKeys(tool(), {QStringLiteral("C:\\Bpl\\B.bpl")}),
                               QStringLiteral("add B"), [&] {
                                   EXPECT_NE(QThread::currentThread(), QCoreApplication::instance()->thread());
                                   return tool().AddPackage(QStringLiteral("C:\\Bpl\\B.bpl"), QStringLiteral("B"), why);
                               });
    }
    // Opens the prefix's registry afresh, so the answer does not depend on any list the tool
    // keeps.
    bool registered(const char *name) { return TkvRegistryRoot(m_prefix.host()->registry()).OpenKey(kKnown)->ValueExists(QLatin1String(name)); }

    TestPrefix m_prefix{kRegistry};
    std::optional<TestApp> m_app;
    QList<bool> m_busy;
    QStringList m_statuses;
};

TEST_F(RegistryChangesTest, AChangeRunsOffTheApplicationsThreadAndIsKeptForUndo)
{
    QString why;
    ASSERT_TRUE(addB(&why)) << why.toStdString();
    // One busy period around the change: on, then off.
    EXPECT_EQ(m_busy, (QList<bool>{true, false}));
    EXPECT_TRUE(m_statuses.isEmpty()) << "nothing to wait for";
    EXPECT_TRUE(registered("C:\\Bpl\\B.bpl"));
    ASSERT_TRUE(changes().Journal().Last());
    EXPECT_EQ(changes().Journal().Last()->What, QStringLiteral("add B"));

    // Starts as true so the check shows that undone really reported false.
    bool reopenReloaded = true;
    QObject::connect(&changes(), &RegistryChanges::undone, [&](bool reloaded) { reopenReloaded = reloaded; });
    // The queued answer confirms the undo.
    m_app->prompter().queueResult(mrYes);
    EXPECT_TRUE(changes().UndoLast());
    EXPECT_FALSE(registered("C:\\Bpl\\B.bpl"));
    EXPECT_FALSE(reopenReloaded);
    EXPECT_EQ(tool().PackagesCount(), 1) << "the version's list follows the registry";
    EXPECT_EQ(m_app->prompter().transcript().last(),
              PromptRecord::message(QStringLiteral(u"已撤销上次更改: add B (Delphi 7).\r\n删除 Known Packages\\C:\\Bpl\\B.bpl"),
                                    mtInformation));
}

TEST_F(RegistryChangesTest, WhileWineRunsTheWaitIsToldAndTheChangeRefused)
{
    // Fakes a running Wine: a wineserver file in the prefix holds a server root, and the helper
    // holds the lock file that WineServerLock derives for this prefix under that root.
    const QString serverRoot = m_prefix.path() + QStringLiteral("/server-dir");
    TestPrefix::writeHostFile(m_prefix.path() + QStringLiteral("/wineserver"), QFile::encodeName(serverRoot));
    WineServerLockHolder server(serverRoot + QLatin1Char('/') + WineServerLock(m_prefix.path()).serverDirName() +
                                QStringLiteral("/lock"));
    ASSERT_TRUE(server.locked());
    // A short wait limit so that the refusal comes quickly.
    dynamic_cast<WineRegistryBackend &>(*m_app->ctx().DelphiTools().Host()->registry()).setServerWaitTimeout(200);

    QString why;
    EXPECT_FALSE(addB(&why));
    EXPECT_TRUE(why.startsWith(QStringLiteral("Wine is running for prefix ") + m_prefix.path())) << why.toStdString();
    // First the waiting message, then an empty status that clears it.
    ASSERT_EQ(m_statuses.size(), 2);
    EXPECT_TRUE(m_statuses[0].startsWith(QStringLiteral("Waiting for Wine to finish"))) << m_statuses[0].toStdString();
    EXPECT_EQ(m_statuses[1], QString());
    EXPECT_EQ(m_busy, (QList<bool>{true, false}));
    EXPECT_FALSE(registered("C:\\Bpl\\B.bpl"));
    EXPECT_EQ(tool().PackagesCount(), 1);
    // The refused change did not reach the registry or the tool's list and was not recorded.
    EXPECT_FALSE(changes().Journal().Last()) << "a refused change is nothing to undo";

    // Clears earlier prompts so the transcript holds only the message about having nothing to
    // undo.
    m_app->prompter().clearTranscript();
    EXPECT_FALSE(changes().UndoLast());
    EXPECT_EQ(m_app->prompter().transcript(),
              QList<PromptRecord>{PromptRecord::message(QStringLiteral(u"没有可撤销的更改."), mtInformation)});
}

} // namespace
