/*
 * Tests TkvDelphiTools, which keeps one tool per Delphi version readable in a prefix. It covers
 * how a build target is selected and how Build, Install, AddPackage and UnInstall pass options,
 * errors and events through the selected tool. It also checks that two prefixes used side by side
 * stay apart. TestPrefix builds each prefix from the given registry text. SetUp writes a DCC32.EXE
 * for Delphi 7 and XE2 plus a project on D:.
 */
#include "tests/support/QtPrinters.h"
#include "tests/support/TestPrefix.h"
#include "toolchain/TkvDelphiTools.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Delphi 2009's RootDir names a folder SetUp never creates, so only Delphi 7 and XE2 are kept.
const QByteArray kRegistry = R"([Software\\Borland\\Delphi\\7.0] 1702339200
"RootDir"="C:\\D7\\"

[Software\\CodeGear\\BDS\\6.0] 1702339200
"RootDir"="C:\\D2009\\"

[Software\\Embarcadero\\BDS\\9.0] 1702339200
"RootDir"="C:\\XE2\\"
)";

// The defaulted == lets one EXPECT_EQ compare a whole recorded error.
struct CreateError
{
    TDelphiVersion version;
    QString name;
    int code;
    QString info;
    bool operator==(const CreateError &) const = default;
};

class TkvDelphiToolsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A shell script that echoes its arguments, so a build's command line comes back as the
        // compiler's only output line.
        m_prefix.writeFile(QStringLiteral("C:\\D7\\Bin\\DCC32.EXE"), "#!/bin/sh\necho \"$*\"\n", true);
        m_prefix.writeFile(QStringLiteral("C:\\XE2\\Bin\\DCC32.EXE"), "#!/bin/sh\necho \"$*\"\n", true);
        m_prefix.writeFile(QStringLiteral("D:\\App\\App.dpr"), "program App;\nbegin\nend.\n");
    }

    TestPrefix m_prefix{kRegistry};
};

TEST_F(TkvDelphiToolsTest, KeepsReadableVersionsAndReportsTheRestOnceLoaded)
{
    TkvDelphiTools tools(m_prefix.host());
    // Delphi 2009 fails at creation and is left out of the count and the names.
    EXPECT_EQ(tools.DelphiToolCount(), 2);
    EXPECT_EQ(tools.VersionNames(), QStringLiteral("Delphi 7,Delphi XE2"));
    EXPECT_EQ(tools.DelphiTools(1)->Version(), DelphiXE2);
    // Indexes count only the kept tools.
    EXPECT_THROW(tools.DelphiTools(2), std::out_of_range);

    std::vector<CreateError> errors;
    tools.SetOnCreateError([&](TDelphiVersion v, const QString &name, std::int32_t code, const QString &info) {
        errors.push_back({v, name, code, info});
    });
    // The failed creation is reported at Loaded, to a handler set after construction, and only the
    // first Loaded reports it.
    tools.Loaded();
    tools.Loaded();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], (CreateError{Delphi2009, "Delphi 2009", 0, QStringLiteral(u"读取Bin文件夹路径失败.")}));
}

TEST_F(TkvDelphiToolsTest, SelectionRules)
{
    TkvDelphiTools tools(m_prefix.host());
    // Build refuses while no tool is selected, and a setter then stores nothing.
    EXPECT_FALSE(tools.Build()); // nothing selected
    tools.SetBplOutput(QStringLiteral("C:\\X"));
    EXPECT_EQ(tools.BplOutput(), QString());

    tools.SetBuildTargetVersion(DelphiXE2);
    ASSERT_NE(tools.SelectedTool(), nullptr);
    // brcc32.exe is looked for in the selected version's Bin folder.
    EXPECT_EQ(tools.Brcc32().Brcc32File(), QStringLiteral("C:\\XE2\\Bin\\brcc32.exe"));
    tools.SetBplOutput(QStringLiteral("C:\\Bpl\\"));
    EXPECT_EQ(tools.BplOutput(), QStringLiteral("C:\\Bpl\\"));

    // A version that is not installed: nothing selected, the old value stays.
    tools.SetBuildTargetVersion(Delphi2007);
    EXPECT_EQ(tools.SelectedTool(), nullptr);
    // BuildTargetVersion still reports XE2 while SelectedTool is null; the platform and
    // configuration fall back to a 32-bit Windows release build.
    EXPECT_EQ(tools.BuildTargetVersion(), DelphiXE2);
    EXPECT_EQ(tools.TargetPlatforms(), TpWindows32bt);
    EXPECT_EQ(tools.BuilConfigurations(), BcRelease);

    tools.SetBuildTargetVersion(Delphi7);
    // VersionUnknown clears both the selection and the version.
    tools.SetBuildTargetVersion(VersionUnknown);
    EXPECT_EQ(tools.SelectedTool(), nullptr);
    EXPECT_EQ(tools.BuildTargetVersion(), VersionUnknown);
    EXPECT_FALSE(tools.Build());
}

TEST_F(TkvDelphiToolsTest, BuildUsesTheComponentsOptionsAndRelaysEvents)
{
    TkvDelphiTools tools(m_prefix.host());
    QStringList events;
    // The before event gets the selected tool; options set on it here are replaced by the
    // component's -Q when the build runs.
    tools.SetOnBuildBefore([&](TkvDelphiTool *tool) {
        events << "before";
        tool->SetOptions({QStringLiteral("-LOST")});
    });
    tools.SetOnBuildAfter([&](TkvDelphiTool *, bool success) { events << (success ? "after:ok" : "after:failed"); });
    tools.SetOnDCCTextCallBack([&](const QString &line) { events << "line:" + line; });
    tools.SetOnDCCCommandComplete([&](const QStringList &, const QStringList &, bool) { events << "complete"; });
    tools.SetOptions({QStringLiteral("-Q")});
    tools.SetProjectFile(QStringLiteral("D:\\App\\App.dpr"));
    tools.SetBuildTargetVersion(Delphi7);
    ASSERT_TRUE(tools.Build());
    // The four events arrive in order: before, one echoed command line, complete, then after.
    ASSERT_EQ(events.size(), 4);
    EXPECT_EQ(events[0], "before");
    EXPECT_FALSE(events[1].contains("-LOST"));
    // Only the start of the command line is fixed; what follows -u is not checked.
    EXPECT_TRUE(events[1].startsWith(R"(line:-H -B D:\App\App.dpr -Q -u)")) << events[1].toStdString();
    EXPECT_EQ(events.mid(2), QStringList({"complete", "after:ok"}));
}

TEST_F(TkvDelphiToolsTest, ErrorsCarryTheSelectedVersionAndInstallFiresNoBuildEvents)
{
    TkvDelphiTools tools(m_prefix.host());
    std::vector<CreateError> errors;
    int buildEvents = 0;
    tools.SetOnExecuteError([&](TDelphiVersion v, const QString &name, std::int32_t code, const QString &info) {
        errors.push_back({v, name, code, info});
    });
    tools.SetOnBuildBefore([&](TkvDelphiTool *) { ++buildEvents; });
    tools.SetOnBuildAfter([&](TkvDelphiTool *, bool) { ++buildEvents; });
    tools.SetBuildTargetVersion(DelphiXE2);
    tools.SetProjectFile(QStringLiteral("D:\\App\\Missing.dpk"));
    // Install stops at the missing project before any build event fires.
    EXPECT_FALSE(tools.Install()); // no package gets built
    EXPECT_EQ(buildEvents, 0);
    ASSERT_FALSE(errors.empty());
    // The error carries the selected version, its name, code 4 and that code's message.
    EXPECT_EQ(errors[0], (CreateError{DelphiXE2, "Delphi XE2", 4, QStringLiteral(u"工程文件不存在.")}));

    // Each refusal says why, for the window to show.
    QString why;
    // Refused because the package file does not exist in this prefix.
    EXPECT_FALSE(tools.AddPackage(QStringLiteral("C:\\none.bpl"), QString(), &why));
    EXPECT_EQ(why, QStringLiteral("The package file C:\\none.bpl does not exist"));
    tools.SetBuildTargetVersion(VersionUnknown);
    EXPECT_FALSE(tools.UnInstall(QStringLiteral("C:\\none.bpl"), &why));
    // With no version selected, the refusal names that instead of the package.
    EXPECT_EQ(why, QStringLiteral("No Delphi version is selected"));
}

TEST(TkvDelphiToolsPrefixesTest, TwoPrefixesSideBySideEachUseTheirOwnPathsAndRegistry)
{
    TestPrefix first(R"([Software\\Borland\\Delphi\\7.0] 1702339200
"RootDir"="C:\\D7\\"
)");
    TestPrefix second(R"([Software\\Borland\\Delphi\\7.0] 1702339200
"RootDir"="D:\\Delphi 7\\"
)");
    first.makeFolder(QStringLiteral("C:\\D7\\Bin"));
    second.makeFolder(QStringLiteral("D:\\Delphi 7\\Bin"));
    // The same Windows path names a package only in the first prefix.
    first.writeFile(QStringLiteral("C:\\Bpl\\Mine.bpl"), "MZ");

    TkvDelphiTools firstTools(first.host());
    // A caller with only a path mapper gets that prefix's own registry too.
    TkvDelphiTools secondTools(second.mapper());
    ASSERT_EQ(firstTools.DelphiToolCount(), 1);
    ASSERT_EQ(secondTools.DelphiToolCount(), 1);
    TkvDelphiTool *firstD7 = firstTools.DelphiTools(0);
    TkvDelphiTool *secondD7 = secondTools.DelphiTools(0);
    EXPECT_EQ(firstD7->BinDir(), QStringLiteral("C:\\D7\\Bin\\"));
    EXPECT_EQ(secondD7->BinDir(), QStringLiteral("D:\\Delphi 7\\Bin\\"));

    QString why;
    EXPECT_TRUE(firstD7->AddPackage(QStringLiteral("C:\\Bpl\\Mine.bpl"), QStringLiteral("Mine"), &why)) << why.toStdString();
    // The same Windows path maps into the second prefix, where the file was never written.
    EXPECT_FALSE(secondD7->AddPackage(QStringLiteral("C:\\Bpl\\Mine.bpl"), QStringLiteral("Mine"), &why));
    EXPECT_EQ(why, QStringLiteral("The package file C:\\Bpl\\Mine.bpl does not exist"));
    const QString known = QStringLiteral("Software\\Borland\\Delphi\\7.0\\Known Packages");
    EXPECT_TRUE(first.registry().value(known, QStringLiteral("C:\\Bpl\\Mine.bpl")));
    // The refused add leaves the second registry without a Known Packages key.
    EXPECT_FALSE(second.registry().keyExists(known));
}

TEST(TkvDelphiToolsEmptyTest, NoInstalledVersion)
{
    TestPrefix prefix;
    TkvDelphiTools tools(prefix.host());
    EXPECT_EQ(tools.DelphiToolCount(), 0);
    EXPECT_EQ(tools.VersionNames(), QString());
    tools.SetBuildTargetVersion(Delphi7);
    // Selecting a version that is not installed leaves VersionUnknown, since nothing was selected
    // before.
    EXPECT_EQ(tools.BuildTargetVersion(), VersionUnknown);
    EXPECT_FALSE(tools.Build());
}

} // namespace
