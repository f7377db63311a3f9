/*
 * Tests how MainState applies a selected Delphi version to the shared BuildOptions: the platform
 * list, the debug box, the compiler option line, the caption and seven path fields. Each fixture
 * builds a prefix whose registry text names five versions and creates folders on it, then starts a
 * TestApp on that prefix. ChangeVersion applies a version, while SelectVersion only moves the
 * selection. AppSettings flags and saved or default paths are set before ChangeVersion, because
 * the version change is what reads them.
 */
#include "app/core/AppSettings.h"
#include "app/core/BuildOptions.h"
#include "app/core/MainState.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestApp.h"
#include "tests/support/TestPrefix.h"
#include "toolchain/TkvDelphiTool.h"

#include <gtest/gtest.h>

namespace {

// Delphi 7 with package folders below its own, Delphi 2007, XE, XE2 and XE5.
const QByteArray kRegistry = R"([Software\\Borland\\Delphi\\7.0] 1702339200
"RootDir"="C:\\D7\\"

[Software\\Borland\\Delphi\\7.0\\Library] 1702339200
"Package DCP Output"="$(DELPHI)\\Dcp"
"Package DPL Output"="$(DELPHI)\\Bpl"

[Software\\Borland\\BDS\\5.0] 1702339200
"RootDir"="C:\\D2007\\"

[Software\\Embarcadero\\BDS\\8.0] 1702339200
"RootDir"="C:\\XE\\"

[Software\\Embarcadero\\BDS\\9.0] 1702339200
"RootDir"="C:\\XE2\\"

[Software\\Embarcadero\\BDS\\12.0] 1702339200
"RootDir"="C:\\XE5\\"
)";

// The order follows the versions in kRegistry, and the first test asserts that VersionNames lists
// them at exactly these indices.
enum Version { D7, D2007, XE, XE2, XE5 };

class MainStateTest : public testing::Test
{
protected:
    // Only the listed folders exist, so the saved folders under C:\Saved pass the existence check,
    // while C:\Gone, used later, fails it.
    static TestPrefix *makePrefix()
    {
        auto *prefix = new TestPrefix(kRegistry);
        for (const char *folder : {"D7\\Bin", "D7\\Bpl", "D7\\Dcp", "D2007\\Bin", "XE\\Bin", "XE2\\Bin", "XE5\\Bin",
                                   "Saved\\Out", "Saved\\Bpl", "Saved\\Dcp", "Saved\\Dcu"})
            prefix->makeFolder(QStringLiteral("C:\\") + QLatin1String(folder));
        return prefix;
    }

    // Default search paths use platform indices 0 to 2 (Win32, Win64, OSX), and saved paths use
    // field tags 0 to 3.
    void setDefaults()
    {
        AppSettings &s = settings();
        s.SetDefaultSearchPath(0, QStringLiteral("C:\\S32"));
        s.SetDefaultSearchPath(1, QStringLiteral("C:\\S64"));
        s.SetDefaultSearchPath(2, QStringLiteral("C:\\SOsx"));
        const QStringList saved{QStringLiteral("C:\\Saved\\Out"), QStringLiteral("C:\\Saved\\Bpl"),
                                QStringLiteral("C:\\Saved\\Dcp"), QStringLiteral("C:\\Saved\\Dcu")};
        for (int tag = 0; tag < 4; ++tag)
            s.SetSavedPath(tag, saved[tag]);
    }

    MainState &main() { return m_app.ctx().Main(); }
    BuildOptions &build() { return m_app.ctx().Build(); }
    AppSettings &settings() { return m_app.ctx().Settings(); }
    // Gathers every field in tag order; the expectations read tags 0 to 3 as output, BPL, DCP and
    // DCU folders and tags 4 to 6 as the Win32, Win64 and OSX search paths.
    QStringList fields()
    {
        QStringList out;
        for (int tag = 0; tag < BuildOptions::FieldCount; ++tag)
            out << build().FieldText(tag);
        return out;
    }

    // m_prefix is declared before m_app, so it exists before TestApp is built with its path.
    std::unique_ptr<TestPrefix> m_prefix{makePrefix()};
    TestApp m_app{m_prefix->path()};
};

TEST_F(MainStateTest, PlatformsDebugBoxAndFieldsPerVersion)
{
    struct Case
    {
        Version index;
        const char *name;
        int platforms;
    };
    const Case cases[] = {{D7, "Delphi 7", 1}, {D2007, "Delphi 2007", 1}, {XE, "Delphi XE", 1},
                          {XE2, "Delphi XE2", 3}, {XE5, "Delphi XE5", 3}};
    // With this flag on, versions that have all three platforms add ScopeNamesOption after the
    // default option.
    settings().LoadFlag(AppSettings::AddScopeNames, true);
    ASSERT_EQ(main().VersionNames().size(), 5);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        main().ChangeVersion(c.index);
        // Versions with three platforms (XE2, XE5) also enable the debug box and the other
        // platforms' fields.
        const bool all = c.platforms == 3;
        EXPECT_EQ(main().VersionNames().at(c.index), QLatin1String(c.name));
        EXPECT_EQ(main().Platforms(), MainState::AllPlatforms.mid(0, c.platforms));
        EXPECT_EQ(main().PlatformIndex(), 0);
        EXPECT_EQ(main().DebugEnabled(), all);
        EXPECT_EQ(build().OtherPlatformsEnabled(), all);
        const QStringList options = all ? QStringList{MainState::DefaultDccOption, MainState::ScopeNamesOption}
                                        : QStringList{MainState::DefaultDccOption};
        EXPECT_EQ(build().DccOptions(), options);
        EXPECT_EQ(build().Caption(), QLatin1String(c.name) + QStringLiteral(" 的编译选项"));
    }
}

TEST_F(MainStateTest, TheDebugBoxIsClearedByAVersionWithoutIt)
{
    main().ChangeVersion(XE2);
    main().SetDebugChecked(true);
    EXPECT_TRUE(main().DebugChecked());
    main().ChangeVersion(D7);
    EXPECT_FALSE(main().DebugChecked());
    // While the box is disabled, setting it has no effect.
    main().SetDebugChecked(true); // disabled: ignored
    EXPECT_FALSE(main().DebugChecked());
    main().ChangeVersion(XE5);
    EXPECT_TRUE(main().DebugEnabled());
    EXPECT_FALSE(main().DebugChecked());
}

// With the boxes off, Delphi 7 gives its own Bpl and Dcp folders from the registry's $(DELPHI)
// entries, empty output and DCU fields, and the default search paths.
TEST_F(MainStateTest, SavedFoldersAreTakenOnlyWhenTheirBoxIsOnAndTheFolderExists)
{
    setDefaults();
    main().ChangeVersion(D7);
    // Boxes off: the tool's package folders, empty output folders, default search paths.
    EXPECT_EQ(fields(), (QStringList{"", "C:\\D7\\Bpl", "C:\\D7\\Dcp", "", "C:\\S32", "", ""}));

    for (int tag = 0; tag < 4; ++tag)
        settings().LoadFlag(AppSettings::SavedPathFlag(tag), true);
    // With every box on and every saved folder present, XE2 takes all four saved folders and all
    // three default search paths.
    main().ChangeVersion(XE2);
    EXPECT_EQ(fields(), (QStringList{"C:\\Saved\\Out", "C:\\Saved\\Bpl", "C:\\Saved\\Dcp", "C:\\Saved\\Dcu",
                                     "C:\\S32", "C:\\S64", "C:\\SOsx"}));

    // A saved folder that is gone falls back like a box that is off.
    for (int tag = 0; tag < 4; ++tag)
        settings().SetSavedPath(tag, QStringLiteral("C:\\Gone"));
    build().SetSearchPath(1, QStringLiteral("kept"));
    settings().SetDefaultSearchPath(1, QStringLiteral("C:\\New64"));
    // The saved folders no longer exist, so they fall back as if their boxes were off. Delphi 7
    // has only the Win32 platform, so the Win64 field keeps "kept" even though its default changed
    // to C:\New64.
    main().ChangeVersion(D7);
    // Delphi 7 leaves the Win64 and OSX paths alone.
    EXPECT_EQ(fields(), (QStringList{"", "C:\\D7\\Bpl", "C:\\D7\\Dcp", "", "C:\\S32", "kept", "C:\\SOsx"}));
}

TEST_F(MainStateTest, AProjectInfoFileKeepsItsFoldersAcrossAVersionChange)
{
    setDefaults();
    main().ChangeVersion(XE2);
    for (int tag = 0; tag < BuildOptions::FieldCount; ++tag)
        build().SetFieldText(tag, QStringLiteral("nbr%1").arg(tag));
    // With a project-info file loaded, the seven fields survive the version change, but the
    // platform list and the caption still follow the new version.
    main().SetIsNbr(true);
    main().ChangeVersion(D7);
    EXPECT_EQ(fields(), (QStringList{"nbr0", "nbr1", "nbr2", "nbr3", "nbr4", "nbr5", "nbr6"}));
    EXPECT_EQ(main().Platforms(), QStringList{QStringLiteral("Win32Bit")});
    EXPECT_EQ(build().Caption(), QStringLiteral("Delphi 7 的编译选项"));
}

TEST_F(MainStateTest, DefaultCompilerOptionsReplaceTheBuiltInLine)
{
    settings().SetDefaultDccOptions({QStringLiteral("-$D-"), QStringLiteral("-B")});
    main().ChangeVersion(XE2); // scope-names box off
    EXPECT_EQ(build().DccOptions(), (QStringList{"-$D-", "-B"}));
    // A list holding only an empty string counts as no setting, so the built-in DefaultDccOption
    // is used.
    settings().SetDefaultDccOptions({QString()});
    main().ChangeVersion(D7);
    EXPECT_EQ(build().DccOptions(), QStringList{MainState::DefaultDccOption});
}

// SelectVersion updates the index and the selected tool but leaves the platforms and caption that
// were applied for Delphi 7.
TEST_F(MainStateTest, SelectVersionDoesNotRunTheVersionChange)
{
    main().ChangeVersion(D7);
    main().SelectVersion(XE2);
    EXPECT_EQ(main().VersionIndex(), XE2);
    EXPECT_EQ(main().SelectedTool()->Version(), DelphiXE2);
    EXPECT_EQ(main().Platforms(), QStringList{QStringLiteral("Win32Bit")});
    EXPECT_EQ(build().Caption(), QStringLiteral("Delphi 7 的编译选项"));
}

} // namespace
