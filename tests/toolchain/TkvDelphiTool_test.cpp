/*
 * Tests how TkvDelphiTool finds its installation folders from a Wine prefix's registry and drive
 * C:, how its output setters and error helper behave, and two text helpers. The fixture builds the
 * prefix by hand: a dosdevices/c: link to drive_c, a copy of installed.reg as user.reg, and
 * HostContext::forPrefix over that folder. Each test makes the drive C: folders it needs and then
 * creates a tool. A tool reads folders when it is created, so folders made afterwards are seen
 * only by a new tool.
 */
#include "toolchain/TkvDelphiTool.h"

#include "tests/support/ScopedEnv.h"
#include "toolchain/KvTextHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// A Wine prefix with the registry of tests/data/ide/installed.reg; tests make the
// folders they need on drive C:.
class TkvDelphiToolTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_prefix = QFileInfo(m_dir.path()).canonicalFilePath();
        ASSERT_TRUE(QDir(m_prefix).mkpath(QStringLiteral("dosdevices")));
        ASSERT_TRUE(QDir(m_prefix).mkpath(QStringLiteral("drive_c")));
        // The relative target resolves inside the prefix wherever the temporary folder lies, so C:
        // maps to drive_c.
        ASSERT_TRUE(QFile::link(QStringLiteral("../drive_c"), m_prefix + QStringLiteral("/dosdevices/c:")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZEMBLAR_TEST_DATA "/ide/installed.reg"), m_prefix + QStringLiteral("/user.reg")));
        // QFile::copy keeps the data file's permissions, so owner read and write are set to keep a
        // read-only copy from refusing registry writes.
        QFile::setPermissions(m_prefix + QStringLiteral("/user.reg"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        m_host = HostContext::forPrefix(m_prefix);
    }

    // Folders on drive C:, written with forward slashes.
    void makeFolders(std::initializer_list<const char *> folders)
    {
        // ASSERT_TRUE in a void helper only returns from the helper; the calling test goes on.
        for (const char *folder : folders)
            ASSERT_TRUE(QDir(m_prefix + QStringLiteral("/drive_c")).mkpath(QLatin1String(folder)));
    }

    // Each call creates a new tool, which reads the registry and the folders at that moment.
    std::unique_ptr<TkvDelphiTool> tool(TDelphiVersion version) const
    {
        return std::make_unique<TkvDelphiTool>(DelphiVersionTable::Row(version), m_host);
    }

    // Declared first, so it is destroyed last. BdsCommonDirTest sets BDSCOMMONDIR with qputenv,
    // and its unset case expects the variable to carry no value.
    ScopedEnv m_commonDir{"BDSCOMMONDIR"};
    QTemporaryDir m_dir;
    QString m_prefix;
    HostContextPtr m_host;
};

// Exposes the protected error helper.
class ErrorProbe : public TkvDelphiTool
{
public:
    using TkvDelphiTool::SetError;
    using TkvDelphiTool::TkvDelphiTool;
};

TEST_F(TkvDelphiToolTest, Delphi2007HasOnlyOneLibraryFolder)
{
    makeFolders({"Program Files/Borland/BDS/5.0/Bin"});
    const auto d2007 = tool(Delphi2007);
    EXPECT_EQ(d2007->ErrorInfo(), QString());
    EXPECT_EQ(d2007->ErrorCode(), 0);
    EXPECT_EQ(d2007->VersionID(), 11);
    EXPECT_EQ(d2007->Version(), Delphi2007);
    EXPECT_EQ(d2007->VersionName(), QStringLiteral("Delphi 2007"));
    EXPECT_EQ(d2007->VersionData(), DelphiVersionTable::Row(Delphi2007));
    // BinDir keeps a trailing backslash, and for Delphi 2007 so does its single library folder,
    // unlike the library folders of newer versions.
    EXPECT_EQ(d2007->BinDir(), QStringLiteral("C:\\Program Files\\Borland\\BDS\\5.0\\Bin\\"));
    EXPECT_EQ(d2007->WinReleaseLib32(), QStringLiteral("C:\\Program Files\\Borland\\BDS\\5.0\\lib\\"));
    // The five folders Delphi 2007 lacks come back as empty strings.
    for (const QString &empty : {d2007->WinDegbugLib32(), d2007->WinDegbugLib64(), d2007->WinReleaseLib64(),
                                 d2007->OsxDegbugLib32(), d2007->OsxReleaseLib32()})
        EXPECT_EQ(empty, QString());
    // The next compile starts as a 32-bit release build.
    EXPECT_EQ(d2007->TargetPlatforms(), TpWindows32bt);
    EXPECT_EQ(d2007->BuilConfigurations(), BcRelease);
    EXPECT_EQ(d2007->PackagesCount(), 0);
    EXPECT_TRUE(d2007->Experts().isEmpty());
}

TEST_F(TkvDelphiToolTest, NewerVersionsGetAllSixLibraryFolders)
{
    // RS/10.0 serves XE3 and XE serves XE; both roots come from installed.reg.
    makeFolders({"RS/10.0/Bin", "XE/Bin"});
    const auto xe3 = tool(DelphiXE3);
    EXPECT_EQ(xe3->WinDegbugLib32(), QStringLiteral("C:\\RS\\10.0\\lib\\win32\\debug"));
    EXPECT_EQ(xe3->WinDegbugLib64(), QStringLiteral("C:\\RS\\10.0\\lib\\win64\\debug"));
    EXPECT_EQ(xe3->WinReleaseLib32(), QStringLiteral("C:\\RS\\10.0\\lib\\win32\\release"));
    EXPECT_EQ(xe3->WinReleaseLib64(), QStringLiteral("C:\\RS\\10.0\\lib\\win64\\release"));
    EXPECT_EQ(xe3->OsxDegbugLib32(), QStringLiteral("C:\\RS\\10.0\\lib\\osx32\\debug"));
    EXPECT_EQ(xe3->OsxReleaseLib32(), QStringLiteral("C:\\RS\\10.0\\lib\\osx32\\release"));

    // RootDir is trimmed (blank and line break) and gets its backslash.
    const auto xe = tool(DelphiXE);
    EXPECT_EQ(xe->ErrorInfo(), QString());
    // XE gets only the 32-bit Windows release folder; its other library folders stay empty.
    EXPECT_EQ(xe->BinDir(), QStringLiteral("C:\\XE\\Bin\\"));
    EXPECT_EQ(xe->WinReleaseLib32(), QStringLiteral("C:\\XE\\lib\\win32\\release"));
    EXPECT_EQ(xe->WinDegbugLib32(), QString());
    EXPECT_EQ(xe->WinReleaseLib64(), QString());
}

TEST_F(TkvDelphiToolTest, MissingBinFolderFailsWithCodeZero)
{
    // Delphi 2009's key has no RootDir, Delphi XE5 has no key at all: both look
    // for \Bin\ at the root of the current drive.
    for (TDelphiVersion version : {Delphi2009, DelphiXE5}) {
        SCOPED_TRACE(static_cast<int>(version));
        const auto broken = tool(version);
        EXPECT_EQ(broken->ErrorCode(), 0);
        EXPECT_EQ(broken->ErrorInfo(), QStringLiteral(u"读取Bin文件夹路径失败."));
        // With no root the path starts at "\Bin\", the root of the current drive, which the C:\bin
        // made below satisfies.
        EXPECT_EQ(broken->BinDir(), QStringLiteral("\\Bin\\"));
        EXPECT_EQ(broken->WinReleaseLib32(), QString());
        EXPECT_EQ(broken->BplOutput(), QString());
    }
    // A lower-case bin is enough for Delphi 2009, since folder names match without regard to case.
    makeFolders({"bin"});
    EXPECT_EQ(tool(Delphi2009)->ErrorInfo(), QString());
}

TEST_F(TkvDelphiToolTest, InstallationFoldersMatchWithoutRegardToCase)
{
    makeFolders({"d7/BIN", "d7/projects/bpl"});
    const auto d7 = tool(Delphi7);
    EXPECT_EQ(d7->ErrorInfo(), QString());
    // The returned paths keep the spelling Bin and Projects\Bpl, not the d7/BIN spelling on disk.
    EXPECT_EQ(d7->BinDir(), QStringLiteral("C:\\D7\\Bin\\"));
    EXPECT_EQ(d7->BplOutput(), QStringLiteral("C:\\D7\\Projects\\Bpl"));
}

TEST_F(TkvDelphiToolTest, PackageOutputsExpandTheDelphiMacro)
{
    makeFolders({"D7/Bin"});
    // The folder does not exist yet: no output folder.
    EXPECT_EQ(tool(Delphi7)->BplOutput(), QString());
    makeFolders({"D7/Projects/Bpl"});
    const auto d7 = tool(Delphi7);
    EXPECT_EQ(d7->BplOutput(), QStringLiteral("C:\\D7\\Projects\\Bpl"));
    // "$(Delphi)" is another name than "DELPHI".
    EXPECT_EQ(d7->DcpOutput(), QString());
}

// One BdsCommonDirTest case: name becomes the test name, environment is BDSCOMMONDIR's value
// (nullopt leaves it unset), and bplOutput is the expected result.
struct CommonDirCase
{
    const char *name;
    std::optional<QByteArray> environment;
    QByteArray folder; // made on drive C:
    QString bplOutput;
};

class BdsCommonDirTest : public TkvDelphiToolTest, public testing::WithParamInterface<CommonDirCase>
{
};

TEST_P(BdsCommonDirTest, ResolvesForTheVersion)
{
    const CommonDirCase &c = GetParam();
    makeFolders({"RS/10.0/Bin"});
    ASSERT_TRUE(QDir(m_prefix + QStringLiteral("/drive_c")).mkpath(QString::fromLatin1(c.folder)));
    // Set before the tool is created, because the tool reads the variable at creation.
    if (c.environment)
        qputenv("BDSCOMMONDIR", *c.environment);
    const auto xe3 = tool(DelphiXE3);
    EXPECT_EQ(xe3->BplOutput(), c.bplOutput);
    EXPECT_EQ(xe3->DcpOutput(), QString()); // $(BDS) is not resolved
}

// As traced by the cases, a variable naming version 12.0 resolves for XE3 to its own 10.0, and the
// result is used only when that folder exists. A trailing backslash is dropped, and a path without
// a version is used as is.
INSTANTIATE_TEST_SUITE_P(
    Macros, BdsCommonDirTest,
    testing::Values(
        CommonDirCase{"otherVersionMovedToOwn", QByteArray("C:\\RS\\12.0"), "RS/10.0/Bpl", QStringLiteral("C:\\RS\\10.0\\Bpl")},
        CommonDirCase{"resolvedFolderMissing", QByteArray("C:\\RS\\12.0"), "RS/12.0/Bpl", QString()},
        CommonDirCase{"trailingBackslash", QByteArray("C:\\RS\\12.0\\"), "RS/10.0/Bpl", QStringLiteral("C:\\RS\\10.0\\Bpl")},
        CommonDirCase{"withoutVersionUsedAsIs", QByteArray("C:\\Common"), "Common/Bpl", QStringLiteral("C:\\Common\\Bpl")},
        CommonDirCase{"unset", std::nullopt, "Bpl", QString()},
        // 259 characters are taken, 260 are not.
        CommonDirCase{"longestTaken", "C:\\" + QByteArray(128, 'a') + '\\' + QByteArray(127, 'b'),
                      QByteArray(128, 'a') + '/' + QByteArray(127, 'b') + "/Bpl",
                      "C:\\" + QString(128, u'a') + '\\' + QString(127, u'b') + "\\Bpl"},
        CommonDirCase{"tooLong", "C:\\" + QByteArray(128, 'a') + '\\' + QByteArray(128, 'b'),
                      QByteArray(128, 'a') + '/' + QByteArray(128, 'b') + "/Bpl", QString()}),
    [](const testing::TestParamInfo<CommonDirCase> &info) { return std::string(info.param.name); });

TEST_F(TkvDelphiToolTest, ValuesWithoutAResolvableMacroGiveNoFolder)
{
    // XE reads \Library: a plain folder and a value of the expandable type.
    makeFolders({"XE/Bin", "XE/Dcp", "Bpl"});
    const auto xe = tool(DelphiXE);
    EXPECT_EQ(xe->BplOutput(), QString());
    EXPECT_EQ(xe->DcpOutput(), QString());
    // XE3 reads \Library\Win32, not \Library.
    makeFolders({"RS/10.0/Bin", "RS/10.0/NotPerPlatform"});
    EXPECT_EQ(tool(DelphiXE3)->BplOutput(), QString());
}

TEST_F(TkvDelphiToolTest, OutputSettersKeepOnlyTheFirstTrailingBackslash)
{
    // XE5 has no key, so the tool holds only what is set here.
    const auto t = tool(DelphiXE5);
    // Traced: the first value keeps its backslash and the same value again keeps it, but a
    // different value, "D:\Bpl\", comes back as "D:\Bpl".
    t->SetBplOutput(QStringLiteral("D:\\Out\\"));
    EXPECT_EQ(t->BplOutput(), QStringLiteral("D:\\Out\\"));
    t->SetBplOutput(QStringLiteral("D:\\Out\\"));
    EXPECT_EQ(t->BplOutput(), QStringLiteral("D:\\Out\\"));
    t->SetBplOutput(QStringLiteral("D:\\Bpl\\"));
    EXPECT_EQ(t->BplOutput(), QStringLiteral("D:\\Bpl"));
    t->SetBplOutput(QString());
    EXPECT_EQ(t->BplOutput(), QString());

    // Each folder has its own field.
    t->SetOutput(QStringLiteral("E:\\"));
    t->SetDcpOutput(QStringLiteral("F:\\Dcp"));
    // The first value set on the Dcu field keeps its backslash, as the first Bpl value did.
    t->SetDcuOutput(QStringLiteral("G:\\Dcu\\"));
    EXPECT_EQ(t->Output(), QStringLiteral("E:\\"));
    EXPECT_EQ(t->DcpOutput(), QStringLiteral("F:\\Dcp"));
    EXPECT_EQ(t->DcuOutput(), QStringLiteral("G:\\Dcu\\"));
    // A second, different value on Output loses its trailing backslash.
    t->SetOutput(QStringLiteral("H:\\Bin\\"));
    EXPECT_EQ(t->Output(), QStringLiteral("H:\\Bin"));

    // The search path is kept exactly as given, backslash and semicolon included.
    t->SetSearchPath(QStringLiteral("D:\\Lib\\;"));
    EXPECT_EQ(t->SearchPath(), QStringLiteral("D:\\Lib\\;"));
}

// SetError returns the message for a code, stores the code, and calls the OnErrorCode handler with
// both.
TEST_F(TkvDelphiToolTest, SetErrorReportsTheMessageOfItsCode)
{
    makeFolders({"RS/10.0/Bin"});
    ErrorProbe probe(DelphiVersionTable::Row(DelphiXE3), m_host);
    std::vector<std::pair<int, QString>> seen;
    probe.SetOnErrorCode([&](std::int32_t code, const QString &info) { seen.emplace_back(code, info); });

    const struct
    {
        int code;
        QString message;
    } table[] = {
        {0, QStringLiteral(u"读取Bin文件夹路径失败.")}, {1, QStringLiteral(u"DCC32.EXE 文件不存在.")},
        {2, QStringLiteral(u"DCC64.EXE 文件不存在.")}, {3, QStringLiteral(u"DCCOSX.EXE 文件不存在.")},
        {4, QStringLiteral(u"工程文件不存在.")},
        {TkvDelphiTool::ErrorQuoteInPath, QStringLiteral(u"路径中含有双引号, 无法传给编译器.")},
        {6, QString()}, {-1, QString()},
    };
    // Codes 0 to 4 and ErrorQuoteInPath have messages. Codes 6 and -1 have none, yet they still
    // set the code and reach the handler.
    for (const auto &row : table) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(probe.SetError(row.code), row.message);
        EXPECT_EQ(probe.ErrorCode(), row.code);
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back(), std::make_pair(row.code, row.message));
    }
    // Each SetError call makes exactly one handler call.
    EXPECT_EQ(seen.size(), std::size(table));
    // Only creation writes ErrorInfo.
    EXPECT_EQ(probe.ErrorInfo(), QString());
}

TEST_F(TkvDelphiToolTest, PackagesRejectsAnIndexOutsideTheList)
{
    const auto t = tool(DelphiXE5);
    // XE5 has no packages, so index 0 is already outside the list; a negative index throws as
    // well.
    EXPECT_THROW(t->Packages(0), std::out_of_range);
    EXPECT_THROW(t->Packages(-1), std::out_of_range);
}

// Removes at most one trailing backslash. A drive keeps or gains its root backslash, and a lone
// backslash becomes empty.
TEST(KvTextHelpersTest, StripTrailingBackslash)
{
    const struct
    {
        QString in;
        QString out;
    } cases[] = {
        {QStringLiteral("D:\\Work\\"), QStringLiteral("D:\\Work")},
        {QStringLiteral("D:\\Work"), QStringLiteral("D:\\Work")},
        {QStringLiteral("C:\\"), QStringLiteral("C:\\")},
        {QStringLiteral("C:"), QStringLiteral("C:\\")},
        {QStringLiteral("D:\\Work\\\\"), QStringLiteral("D:\\Work\\")},
        {QStringLiteral("\\"), QString()},
        {QString(), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        EXPECT_EQ(StripTrailingBackslash(c.in), c.out);
    }
}

// Every separator splits, so a trailing one gives an empty last piece and an empty string gives
// one empty piece. An empty separator leaves the string whole.
TEST(KvTextHelpersTest, SplitStringKeepsEmptyPieces)
{
    const QString semicolon = QStringLiteral(";");
    EXPECT_EQ(SplitString(QStringLiteral("a;;b;"), semicolon), (TStringArray{"a", "", "b", ""}));
    EXPECT_EQ(SplitString(QStringLiteral("abc"), semicolon), (TStringArray{"abc"}));
    EXPECT_EQ(SplitString(QString(), semicolon), (TStringArray{""}));
    EXPECT_EQ(SplitString(QStringLiteral("a<>b<>"), QStringLiteral("<>")), (TStringArray{"a", "b", ""}));
    EXPECT_EQ(SplitString(QStringLiteral("a;b"), QString()), (TStringArray{"a;b"}));
}

} // namespace
