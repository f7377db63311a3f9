/*
 * Tests shared helpers of the application. They cover mapping platform names to TTargetPlatforms
 * and finding a Delphi version's installed packages and experts by file name. They also cover
 * turning Delphi-style dialog filters into Qt's form and the message dialog that plays a sound for
 * each message type. The registry and user answers are faked through TestPrefix and TestApp.
 */
#include "app/core/FileDialogs.h"
#include "app/core/PublicUnit.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestApp.h"
#include "tests/support/TestPrefix.h"
#include "toolchain/TkvDelphiTools.h"

#include <gtest/gtest.h>

namespace {

TEST(PlatformOfNameTest, ExactTextsOnly)
{
    const std::pair<const char *, TTargetPlatforms> cases[] = {
        {"Win32Bit", TpWindows32bt}, {"Win64Bit", TpWindows64bt}, {"OSX", TpOSX},
        {"win64bit", TpWindows32bt}, {"", TpWindows32bt},         {"OSX ", TpWindows32bt}};
    // Only the three exact texts match; a case difference, an empty text or a trailing space falls
    // back to TpWindows32bt.
    for (const auto &[name, platform] : cases)
        EXPECT_EQ(PlatformOfName(QLatin1String(name)), platform) << name;
}

// Known Packages holds two entries whose file names differ only by case, and Experts maps an
// expert's name to its dll.
const QByteArray kRegistry = R"([Software\\Embarcadero\\BDS\\9.0] 1702339200
"RootDir"="C:\\XE2\\"

[Software\\Embarcadero\\BDS\\9.0\\Experts] 1702339200
"Old"="C:\\Ex\\Old.Tools.dll"
"Helper"="C:\\Ex\\Helper.dll"

[Software\\Embarcadero\\BDS\\9.0\\Known Packages] 1702339200
"C:\\Lib\\Other.bpl"="Other"
"C:\\Lib\\MyPack.bpl"="Mine"
"D:\\Copy\\MYPACK.BPL"="Copy"
)";

TEST(FindInstalledTest, PackagesAndExpertsByFileNameWithoutCase)
{
    TestPrefix prefix(kRegistry);
    // The Bin folder under RootDir makes this version count as installed, so exactly one tool is
    // found.
    prefix.makeFolder(QStringLiteral("C:\\XE2\\Bin"));
    TkvDelphiTools tools(prefix.mapper());
    ASSERT_EQ(tools.DelphiToolCount(), 1);
    const TkvDelphiTool &xe2 = *tools.DelphiTools(0);

    QString path = QStringLiteral("untouched");
    // Matching compares file names without case; of the two MyPack.bpl entries, the one listed
    // first in the registry is returned.
    EXPECT_TRUE(FindInstalledPackage(xe2, QStringLiteral("mypack.BPL"), path));
    EXPECT_EQ(path, QStringLiteral("C:\\Lib\\MyPack.bpl")); // the first match, as registered
    path = QStringLiteral("untouched");
    // Without the extension nothing matches, and the out parameter is left as it was.
    EXPECT_FALSE(FindInstalledPackage(xe2, QStringLiteral("MyPack"), path));
    EXPECT_EQ(path, QStringLiteral("untouched"));

    QString name;
    // For experts the out parameter gets the value name, not the path.
    EXPECT_TRUE(FindInstalledExpert(xe2, QStringLiteral("HELPER.dll"), name));
    EXPECT_EQ(name, QStringLiteral("Helper"));
    EXPECT_TRUE(FindInstalledExpert(xe2, QStringLiteral("old.tools.DLL"), name));
    EXPECT_EQ(name, QStringLiteral("Old"));
    EXPECT_FALSE(FindInstalledExpert(xe2, QStringLiteral("Ex"), name));
}

TEST(FileDialogsTest, FiltersInQtFormMatchWithoutCase)
{
    // "|"-separated description and pattern pairs become "description (patterns)" joined by ";;",
    // and each letter becomes a bracket of both cases so the filter matches either case.
    EXPECT_EQ(FileDialogs::QtFilter(QStringLiteral("( NBR,DPR FILE )|*.NBR;*.dpr|{ TEXT FILE }|*.txt")),
              QStringLiteral("( NBR,DPR FILE ) (*.[nN][bB][rR] *.[dD][pP][rR]);;{ TEXT FILE } (*.[tT][xX][tT])"));
    EXPECT_EQ(FileDialogs::QtFilter(QString()), QString());
    // Spaces, the star and the dot are stripped, leaving only the suffix.
    for (const char *ext : {"*.txt", ".txt", "txt", " *.txt "})
        EXPECT_EQ(FileDialogs::Suffix(QLatin1String(ext)), QStringLiteral("txt")) << ext;
}

TEST(SoundMessageDlgTest, PlaysTheSoundOfTheTypeThenAsks)
{
    TestPrefix prefix;
    TestApp app(prefix.path());
    // Only the confirmation gets a queued answer; the warning still returns mrOk.
    app.prompter().queueResult(mrYes);
    EXPECT_EQ(app.ctx().SoundMessageDlg(QStringLiteral("q?"), mtConfirmation, mbYesNo), mrYes);
    EXPECT_EQ(app.ctx().SoundMessageDlg(QStringLiteral("w"), mtWarning, mbOKOnly), mrOk);
    app.ctx().SoundMessageDlg(QStringLiteral("e"), mtError, mbOKOnly);
    app.ctx().SoundMessageDlg(QStringLiteral("i"), mtInformation, mbOKOnly);
    // Sounds per type: confirmation 1, warning 2, error 3 and information 1, so confirmation and
    // information share a sound.
    EXPECT_EQ(app.sounds().played(), (QList<quint8>{1, 2, 3, 1}));
    EXPECT_EQ(app.prompter().transcript().first(), PromptRecord::message(QStringLiteral("q?"), mtConfirmation, mbYesNo));
}

} // namespace
