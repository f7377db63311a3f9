/*
 * Runs BuildSession without any window on a demo prefix and checks group builds, group installs,
 * dependency order with cleanup, the choice of output file, result boxes, and an edition that
 * cannot compile from the command line. Builds run in the background, so each test starts one and
 * then blocks on WaitForEnd. Results are observed through the log and groupProgress signals, the
 * recording prompter's transcript, the sound recorder and files in the prefix. kNoWaits removes
 * the session's pauses, and SetUp selects version 0 before every test.
 */
#include "app/core/AppContext.h"
#include "app/core/AppSettings.h"
#include "app/core/BuildOptions.h"
#include "app/core/BuildSession.h"
#include "app/core/LogBatcher.h"
#include "app/core/MainState.h"
#include "tests/support/DemoPrefix.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RecordingLauncher.h"
#include "tests/support/TestApp.h"
#include "tests/support/TestPrefix.h"
#include "toolchain/TkvDelphiTools.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Signal connections and the session need a QCoreApplication. It is created once and never
// deleted. argc and argv are static because Qt requires them to stay valid for as long as the
// application object exists.
void ensureApplication()
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "BuildSession_test";
        static char *argv[] = {name, nullptr};
        new QCoreApplication(argc, argv);
    }
}

// Sets every wait the session takes to zero, so tests do not sleep between steps.
constexpr BuildSession::Waits kNoWaits{0ms, 0ms, 0ms, 0ms};

// The session without any window, on the demo prefix with Delphi 7 selected.
class BuildSessionTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { ensureApplication(); }
    // The demo prefix must have been generated; choosing version 0 also resets the build options
    // that a test may have changed.
    void SetUp() override
    {
        ASSERT_TRUE(m_prefix.ok());
        ctx().Main().ChangeVersion(0);
        session().SetWaits(kNoWaits);
    }

    AppContext &ctx() { return m_app.ctx(); }
    BuildSession &session() { return ctx().Session(); }
    const QList<PromptRecord> &boxes() { return m_app.prompter().transcript(); }
    // Starts the group and fails if the session has not ended within 60 seconds; the install flag
    // selects installing rather than plain building.
    void runGroup(const std::optional<NbGroup> &group, bool install)
    {
        session().RunGroup(group, install);
        ASSERT_TRUE(session().WaitForEnd(60s));
    }
    // Creates a group node named "Demo" with one member node per path in the given order; the
    // group's own fields are left at their defaults.
    static NbGroup group(const QStringList &members)
    {
        NbGroup g{TNbGroupNode::Group(QStringLiteral("Demo")), {}};
        for (const QString &member : members)
            g.Members << TNbGroupNode::Member(member);
        return g;
    }

    DemoPrefix m_prefix;
    TestApp m_app{m_prefix.path()};
};

TEST_F(BuildSessionTest, AGroupBuildsEveryMemberAndAFailureDoesNotStopIt)
{
    QStringList log;
    QObject::connect(&session().Log(), &LogBatcher::batchReady, [&](const QList<LogEntry> &entries) {
        for (const LogEntry &entry : entries)
            log << entry.Text;
    });
    QList<int> progress;
    QObject::connect(&session(), &BuildSession::groupProgress, [&](int index, int count, const QString &) {
        progress << index;
        EXPECT_EQ(count, 3);
    });
    // BrokenApp fails in the middle, yet DemoTools after it is still built; groupProgress counts
    // from 1 and always reports a total of 3.
    runGroup(group({"C:\\Projects\\DemoApp\\DemoApp.dpr", "C:\\Projects\\BrokenApp\\BrokenApp.dpr",
                    "C:\\Projects\\DemoTools\\DemoTools.dpk"}),
             false);
    // Exact text: a count line, then one line per member in build order, each ended by CRLF.
    const QString expected = QStringLiteral(u"共编译: 3 个.\r\nDemoApp 工程编译成功.\r\nBrokenApp工程编译失败.\r\n"
                                            u"DemoTools 工程编译成功.\r\n");
    EXPECT_EQ(session().MessageText(), expected);
    // The whole report arrives as a single information box with the same text as MessageText.
    EXPECT_EQ(boxes(), QList<PromptRecord>{PromptRecord::message(expected, mtInformation)});
    // Click, the group's end, the box.
    EXPECT_EQ(m_app.sounds().played(), (QList<quint8>{0, 1, 1}));
    EXPECT_EQ(progress, (QList<int>{1, 2, 3}));
    // A blank line after every member.
    EXPECT_EQ(log.count(QString()), 3);
    // With no output folder set, the program is written next to its project file.
    EXPECT_TRUE(m_prefix.mapper().fileExists(QStringLiteral("C:\\Projects\\DemoApp\\DemoApp.exe")));
}

TEST_F(BuildSessionTest, GroupRunsWithoutMembersOrWithoutAGroup)
{
    // An empty group still runs and reports a count of 0.
    runGroup(group({}), false);
    EXPECT_EQ(boxes(), QList<PromptRecord>{PromptRecord::message(QStringLiteral(u"共编译: 0 个.\r\n"), mtInformation)});

    // Clearing the transcript lets the next expectation see only the warning.
    m_app.prompter().clearTranscript();
    // Without a group, RunGroup returns false at once and starts nothing, so there is no
    // WaitForEnd.
    EXPECT_FALSE(session().RunGroup(std::nullopt, false));
    EXPECT_EQ(boxes(), QList<PromptRecord>{PromptRecord::message(QStringLiteral(u"无选中组项目."), mtWarning)});
}

TEST_F(BuildSessionTest, AGroupInstallRegistersItsPackagesAndNamesWhyAProgramIsNot)
{
    // The package comes first and the program second, so the box reports one success and then one
    // failure.
    NbGroup g = group({"C:\\Projects\\DemoTools\\DemoTools.dpk", "C:\\Projects\\DemoApp\\DemoApp.dpr"});
    // The group's own Win32 search path replaces the build options' one.
    g.Group.DefaultSearchPath32 = QStringLiteral("C:\\Projects\\DemoApp");
    // Installing a program fails, and the line after the three shown names the DemoApp.bpl it
    // looked for.
    runGroup(g, true);
    ASSERT_EQ(boxes().size(), 1);
    const QStringList lines = boxes()[0].text.split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.mid(0, 3), (QStringList{QStringLiteral(u"共编译: 2 个."), QStringLiteral(u"DemoTools 组件包安装成功."),
                                          QStringLiteral(u"DemoApp组件包安装失败.")}));
    EXPECT_TRUE(lines.value(3).contains(QStringLiteral("DemoApp.bpl"))) << lines.value(3).toStdString();

    // A fresh TkvDelphiTools on the same mapper rereads what the install registered, instead of
    // trusting state held in memory.
    TkvDelphiTools reread(m_prefix.mapper());
    const TkvDelphiTool &tool = *reread.DelphiTools(0);
    QStringList packages;
    for (int i = 0; i < tool.PackagesCount(); ++i)
        packages << tool.Packages(i).Filename + QLatin1Char('=') + tool.Packages(i).Description;
    EXPECT_TRUE(packages.contains(QStringLiteral("C:\\Program Files\\Borland\\Delphi7\\Projects\\Bpl\\DemoTools.bpl="
                                                 "Zemblar Demo Tools")))
        << packages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(ctx().Build().SearchPath(0), QString()) << "the version change at the end restores the defaults";
}

// The third argument asks for dependency order; DemoApp is listed first, but the package DemoTools
// is built before it.
TEST_F(BuildSessionTest, AGroupInDependencyOrderBuildsPackagesFirstAndCleansEveryMember)
{
    // With this flag set, the .dcu files of every member are removed once the group is done.
    ctx().Settings().SetFlag(AppSettings::DeleteTemporaryFiles, true);
    QStringList order;
    QObject::connect(&session(), &BuildSession::groupProgress, &session(),
                     [&](int, int, const QString &name) { order << name; });
    session().RunGroup(group({"C:\\Projects\\DemoApp\\DemoApp.dpr", "C:\\Projects\\DemoTools\\DemoTools.dpk"}), false,
                       true);
    ASSERT_TRUE(session().WaitForEnd(60s));
    EXPECT_EQ(order, (QStringList{"DemoTools", "DemoApp"}));
    // The cleanup asks nothing per member and says so once at the end.
    ASSERT_EQ(boxes().size(), 1);
    // The cleanup line is appended to the same single box instead of asking once per member.
    EXPECT_TRUE(boxes()[0].text.endsWith(QStringLiteral(u"工程编译成功.\r\n已清楚所有工程下的 Delphi临时文件.")))
        << boxes()[0].text.toStdString();
    EXPECT_EQ(m_app.sounds().beeps(), 2);
    EXPECT_FALSE(m_prefix.mapper().fileExists(QStringLiteral("C:\\Projects\\DemoApp\\Greeting.dcu")));
    EXPECT_FALSE(m_prefix.mapper().fileExists(QStringLiteral("C:\\Projects\\DemoTools\\DemoMath.dcu")));
}

// Only ".bpl" uses the Bplout folder, and only if that folder exists; a trailing backslash on it
// is not doubled. Otherwise the Output field decides, and an empty one falls back to the project's
// folder. For A.B.dpk the base name is "A", because it ends at the first dot.
TEST_F(BuildSessionTest, BuildOutputFiles)
{
    const QString bpl = QStringLiteral("C:\\Program Files\\Borland\\Delphi7\\Projects\\Bpl");
    struct Case
    {
        const char *bplField;
        const char *outputField;
        const char *file;
        const char *ext;
        QString expected;
    };
    const Case cases[] = {
        // The base name ends at the first dot.
        {"", "", "C:\\Projects\\A.B.dpk", ".bpl", QStringLiteral("C:\\Projects\\A.bpl")},
        {"C:\\Program Files\\Borland\\Delphi7\\Projects\\Bpl", "", "C:\\Projects\\A.B.dpk", ".bpl", bpl + "\\A.bpl"},
        {"C:\\Program Files\\Borland\\Delphi7\\Projects\\Bpl\\", "", "C:\\Projects\\Pkg.dpk", ".bpl", bpl + "\\Pkg.bpl"},
        // A folder that does not exist is not taken.
        {"C:\\Nowhere", "", "C:\\Projects\\Pkg.dpk", ".bpl", QStringLiteral("C:\\Projects\\Pkg.bpl")},
        // Anything but ".bpl" goes to the output folder.
        {"C:\\Projects\\DemoTools", "C:\\Projects\\DemoApp", "C:\\Projects\\App.dpr", ".exe",
         QStringLiteral("C:\\Projects\\DemoApp\\App.exe")},
        {"C:\\Projects\\DemoTools", "", "C:\\Projects\\App.dpr", ".exe", QStringLiteral("C:\\Projects\\App.exe")},
    };
    for (const Case &c : cases) {
        // A fresh request for each case, with only the two fields the choice reads.
        BuildRequest request;
        request.Fields[BuildOptions::Bplout] = QString::fromLatin1(c.bplField);
        request.Fields[BuildOptions::Output] = QString::fromLatin1(c.outputField);
        EXPECT_EQ(session().GetBuildOutFile(request, QString::fromLatin1(c.file), QString::fromLatin1(c.ext)), c.expected)
            << c.bplField << " " << c.file;
    }
}

// The prefix before the first "|" picks the box type, S for information and E for warning; the
// rest is shown as it is.
TEST_F(BuildSessionTest, ResultMessages)
{
    session().ShowResultMessage(QStringLiteral(u"S|安装组件包成功."));
    session().ShowResultMessage(QStringLiteral(u"E|安装组件包失败."));
    // A reason that holds "|" is shown whole.
    session().ShowResultMessage(QStringLiteral("E|failed\r\nwine | reg"));
    EXPECT_EQ(boxes(), (QList<PromptRecord>{PromptRecord::message(QStringLiteral(u"安装组件包成功."), mtInformation),
                                            PromptRecord::message(QStringLiteral(u"安装组件包失败."), mtWarning),
                                            PromptRecord::message(QStringLiteral("failed\r\nwine | reg"), mtWarning)}));
}

// An edition without command-line compilers prints one line and stops; the
// user is told why nothing was built.
TEST(BuildSessionEditionTest, AnEditionWithoutCommandLineCompilersIsNamed)
{
    ensureApplication();
    // The registry text registers a Delphi 7 root at C:\D7; the compiler there is a shell script,
    // made executable by the last argument, that prints a banner and the refusal line.
    TestPrefix prefix(R"([Software\\Borland\\Delphi\\7.0] 1702339200
"RootDir"="C:\\D7\\"
)");
    prefix.writeFile(QStringLiteral("C:\\D7\\Bin\\DCC32.EXE"),
                     "#!/bin/sh\necho 'Borland Delphi Version 15.0'\n"
                     "echo 'This version of the product does not support command line compiling.'\n",
                     true);
    prefix.writeFile(QStringLiteral("D:\\App\\App.dpr"), "program App;\nbegin\nend.\n");
    TestApp app(prefix.path());
    app.ctx().Main().ChangeVersion(0);
    app.ctx().Main().SetProjectFile(QStringLiteral("D:\\App\\App.dpr"));
    BuildSession &session = app.ctx().Session();
    session.SetWaits(kNoWaits);
    // Build returns true because the compiler started; the failure only shows in ProjectComplete
    // and the warning box.
    ASSERT_TRUE(session.Build());
    ASSERT_TRUE(session.WaitForEnd(30s));
    EXPECT_FALSE(session.ProjectComplete());
    ASSERT_EQ(app.prompter().transcript().size(), 1);
    EXPECT_EQ(app.prompter().transcript()[0].type, mtWarning);
    EXPECT_TRUE(app.prompter().transcript()[0].text.startsWith(
        QStringLiteral("Delphi 7 cannot compile from the command line")));
    // The sound sequence differs from a successful group's {0, 1, 1}.
    EXPECT_EQ(app.sounds().played(), (QList<quint8>{0, 2, 2}));
}

} // namespace
