/*
 * Tests GroupBuildOrder and PackageRequiresReader. Order takes projects as (is package, name,
 * required names) and returns their indices in build order. Each package comes after the packages
 * it requires, names are compared without case, required names missing from the group are ignored,
 * the given order holds where nothing else decides, and programs come last. On a circle it gives
 * an empty order, the circle's names ending with its first name again, and an Error naming each
 * one. The reader takes a package's name and requires clause while skipping comments and
 * evaluating conditional directives. The last test reads real member files through a prefix.
 */
#include "app/core/GroupBuildOrder.h"

#include "app/core/ProjectInfoFile.h"

#include "tests/support/CodePageGuard.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestPrefix.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Project = GroupBuildOrder::Project;

// A package with its name and required names; the helper below gives a program with no name or
// requirements.
Project package(const char *name, QStringList required = {})
{
    return Project{true, QString::fromLatin1(name), required};
}

Project program()
{
    return Project{false, QString(), {}};
}

// A case's expected order stays empty whenever a cycle is expected.
struct OrderCase
{
    const char *name;
    QList<Project> projects;
    QList<int> order;
    QStringList cycle;
};

class GroupOrderTest : public testing::TestWithParam<OrderCase>
{
};

TEST_P(GroupOrderTest, PackagesFollowWhatTheyRequireProgramsComeLast)
{
    const OrderCase &c = GetParam();
    const GroupBuildOrder::Result result = GroupBuildOrder::Order(c.projects);
    // As vectors: Qt 6.4 compares two empty integer lists through memcmp(nullptr, ...).
    EXPECT_EQ(std::vector<int>(result.Order.begin(), result.Order.end()), std::vector<int>(c.order.begin(), c.order.end()));
    EXPECT_EQ(result.Cycle, c.cycle);
    // Ok holds exactly when no cycle was found.
    EXPECT_EQ(result.Ok(), c.cycle.isEmpty());
    for (const QString &name : c.cycle)
        EXPECT_TRUE(result.Error.contains(name)) << result.Error.toStdString();
}

// Traces: in requiredMovesFirst, "rtl" is not in the group and is ignored, so Core (1) comes
// before Ui (0). In stableOtherwise, only A must follow C, so D, B and C keep their order and A
// goes last: {1, 2, 3, 0}. In programsAfterAllPackages, B (3) comes before A (1), then the
// programs 0 and 2 in list order. In samePackageTwice, A waits for both copies of B. In circle, X
// is not part of the circle and the named path starts at A.
INSTANTIATE_TEST_SUITE_P(
    Groups, GroupOrderTest,
    testing::Values(
        OrderCase{"empty", {}, {}, {}},
        OrderCase{"treeOrderWhenNothingDecides", {package("A"), package("B"), package("C")}, {0, 1, 2}, {}},
        OrderCase{"requiredMovesFirst", {package("Ui", {"rtl", "Core"}), package("Core", {"rtl"})}, {1, 0}, {}},
        OrderCase{"namesIgnoreCase", {package("Ui", {"CORE"}), package("core")}, {1, 0}, {}},
        // Only what a requirement decides moves; D stays ahead of C.
        OrderCase{"stableOtherwise",
                  {package("A", {"C"}), package("D"), package("B"), package("C")}, {1, 2, 3, 0}, {}},
        OrderCase{"chain", {package("A", {"B"}), package("B", {"C"}), package("C")}, {2, 1, 0}, {}},
        OrderCase{"programsAfterAllPackages", {program(), package("A", {"B"}), program(), package("B")}, {3, 1, 0, 2}, {}},
        OrderCase{"dottedNames", {package("My.Ui", {"My.Core"}), package("My.Core")}, {1, 0}, {}},
        OrderCase{"samePackageTwice", {package("A", {"B"}), package("B"), package("B")}, {1, 2, 0}, {}},
        OrderCase{"circle", {package("X"), package("A", {"B"}), package("B", {"C"}), package("C", {"A"}), program()}, {},
                  {"A", "B", "C", "A"}},
        OrderCase{"requiresItself", {package("A", {"A"})}, {}, {"A", "A"}},
        // Behind a circle: the circle is named, not what waits for it.
        OrderCase{"waitingOnACircle", {package("Z", {"A"}), package("A", {"B"}), package("B", {"A"})}, {},
                  {"A", "B", "A"}}),
    [](const testing::TestParamInfo<OrderCase> &info) { return std::string(info.param.name); });

// One package source with the name and the requires list the reader should return.
struct SourceCase
{
    const char *name;
    const char *source;
    QString packageName;
    QStringList required;
};

class RequiresReaderTest : public testing::TestWithParam<SourceCase>
{
};

TEST_P(RequiresReaderTest, ReadsTheRequiresClause)
{
    const SourceCase &c = GetParam();
    // Set up as for XE2 on Win32: the cases expect VER230 and MSWINDOWS to be defined, WIN64 not,
    // and the $IF conditions to see the version number, so CompilerVersion >= 23.0 holds.
    const PackageRequiresReader reader(PackageRequiresReader::PredefinedSymbols(DelphiXE2, TpWindows32bt),
                                       PackageRequiresReader::CompilerVersionOf(DelphiXE2));
    // Comments and branches that are switched off are skipped. A (*$ ... *) comment still acts as
    // a directive, and $DEFINE and $UNDEF apply from their place in the text on. An unknown $IF
    // name counts as false. A Requires that is only a unit name does not start the clause, a
    // program has no name, and an unclosed comment ends the list with the names read before it.
    const auto result = reader.Read(QString::fromUtf8(c.source));
    EXPECT_EQ(result.Name, c.packageName);
    EXPECT_EQ(result.Requires, c.required);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, RequiresReaderTest,
    testing::Values(
        SourceCase{"plain", "package Ui;\n{$R *.res}\nrequires\n  rtl,\n  Core;\ncontains\n  UiMain in 'UiMain.pas';\nend.",
                   QStringLiteral("Ui"), {QStringLiteral("rtl"), QStringLiteral("Core")}},
        SourceCase{"comments",
                   "// requires Fake;\npackage Ui; { requires Fake2; }\nrequires (* Fake3, *) rtl, // Fake4,\n"
                   "  Core { , Fake5 };\nend.",
                   QStringLiteral("Ui"), {QStringLiteral("rtl"), QStringLiteral("Core")}},
        SourceCase{"dottedAndCase", "PACKAGE My.Ui;\nREQUIRES Vcl.Imaging, My.Core;\nend.", QStringLiteral("My.Ui"),
                   {QStringLiteral("Vcl.Imaging"), QStringLiteral("My.Core")}},
        SourceCase{"ifdefBranches",
                   "package P;\nrequires\n  rtl,\n{$IFDEF VER230} xe2only, {$ELSE} otheronly, {$ENDIF}\n"
                   "{$IFNDEF MSWINDOWS} posixonly, {$ENDIF}\n  Core;\nend.",
                   QStringLiteral("P"), {QStringLiteral("rtl"), QStringLiteral("xe2only"), QStringLiteral("Core")}},
        SourceCase{"ifExpressions",
                   "package P;\nrequires\n{$IF CompilerVersion >= 23.0} vclimg, {$IFEND}\n"
                   "{$IF Defined(WIN64) or not Defined(MSWINDOWS)} win64only, {$ELSEIF Defined(WIN32) and (RTLVersion > 20)} "
                   "win32only, {$ELSE} neither, {$ENDIF}\n{$IF SomethingUnknown} unknown, {$IFEND}\n  rtl;\nend.",
                   QStringLiteral("P"), {QStringLiteral("vclimg"), QStringLiteral("win32only"), QStringLiteral("rtl")}},
        SourceCase{"defineInTheFile",
                   "package P;\n{$DEFINE WITH_DB}\nrequires rtl{$IFDEF WITH_DB}, dbrtl{$ENDIF}{$UNDEF WITH_DB}"
                   "{$IFDEF WITH_DB}, never{$ENDIF};\nend.",
                   QStringLiteral("P"), {QStringLiteral("rtl"), QStringLiteral("dbrtl")}},
        SourceCase{"directiveInParenStarComment", "package P;\nrequires (*$IFDEF NOPE*) nope, (*$ENDIF*) rtl;\nend.",
                   QStringLiteral("P"), {QStringLiteral("rtl")}},
        SourceCase{"noRequires", "package P;\ncontains A;\nend.", QStringLiteral("P"), {}},
        SourceCase{"requiresOnlyAsAClause", "package P;\ncontains Requires in 'Requires.pas';\nend.", QStringLiteral("P"), {}},
        SourceCase{"aProgram", "program App;\nuses Core;\nbegin end.", QString(), {}},
        SourceCase{"unclosedComment", "package P;\nrequires rtl { never closed, Core;", QStringLiteral("P"),
                   {QStringLiteral("rtl")}},
        SourceCase{"empty", "", QString(), {}}),
    [](const testing::TestParamInfo<SourceCase> &info) { return std::string(info.param.name); });

TEST(RequiresReader, PredefinedSymbolsFollowVersionAndPlatform)
{
    // Delphi 7 gives VER150 and WIN32 but no UNICODE; XE5 on Win64 gives WIN64 without WIN32.
    const auto d7 = PackageRequiresReader::PredefinedSymbols(Delphi7, TpWindows32bt);
    EXPECT_TRUE(d7.contains(QStringLiteral("VER150")) && d7.contains(QStringLiteral("WIN32")));
    EXPECT_FALSE(d7.contains(QStringLiteral("UNICODE")));
    const auto xe5 = PackageRequiresReader::PredefinedSymbols(DelphiXE5, TpWindows64bt);
    EXPECT_TRUE(xe5.contains(QStringLiteral("VER260")) && xe5.contains(QStringLiteral("WIN64")) && xe5.contains(QStringLiteral("UNICODE")));
    EXPECT_FALSE(xe5.contains(QStringLiteral("WIN32")));
    EXPECT_TRUE(PackageRequiresReader::PredefinedSymbols(Delphi2007, TpWindows32bt).contains(QStringLiteral("VER180")));
    // Delphi 2007 reports 18.5, which is not a whole number.
    EXPECT_EQ(PackageRequiresReader::CompilerVersionOf(Delphi2007), 18.5);
}

TEST(GroupBuildOrderFiles, MembersAreReadThroughThePrefix)
{
    TestPrefix prefix;
    // Sets the code page used for reading member files while the guard lives.
    const CodePageGuard pages(65001);
    const WinePathMapper paths = prefix.mapper();
    prefix.writeFile(QStringLiteral("C:\\G\\App.dpr"), "program App; begin end.");
    prefix.writeFile(QStringLiteral("C:\\G\\Ui.dpk"), "package Ui;\nrequires rtl, Core.Base;\nend.");
    // This file begins with extra bytes before the package keyword, and its name must still come
    // out as Core.Base.
    prefix.writeFile(QStringLiteral("C:\\G\\Base.dpk"), "\xEF\xBB\xBFpackage Core.Base;\nrequires rtl;\nend.");
    prefix.makeFolder(QStringLiteral("C:\\Nbr"));
    ProjectInfoFields info;
    info.ProjectPath = QStringLiteral("C:\\G\\Base.dpk");
    info.IsPackage = true;
    // The NBR info file names Base.dpk as a package, so member 2 is ordered by that package's name
    // and requirements.
    ASSERT_EQ(SaveProjectInfo(QStringLiteral("C:\\Nbr\\Base.NBR"), info, paths), ProjectInfoWrite::Written);

    const QList<TNbGroupNode> members{
        TNbGroupNode::Member(QStringLiteral("C:\\G\\App.dpr")),
        TNbGroupNode::Member(QStringLiteral("C:\\G\\Ui.dpk")),
        TNbGroupNode::Member(QStringLiteral("C:\\Nbr\\Base.NBR")), // the package it names
        TNbGroupNode::Member(QStringLiteral("C:\\G\\Lost.Pack.dpk")), // unreadable: its file name, no requirements
        TNbGroupNode::Member(QString()),
    };
    const PackageRequiresReader reader;
    // An unreadable member falls back to its file name without the last extension, so the dot
    // inside Lost.Pack stays.
    EXPECT_EQ(GroupBuildOrder::ProjectOf(members[3], reader, paths).Name, QStringLiteral("Lost.Pack"));
    const auto result = GroupBuildOrder::Order(members, reader, paths);
    ASSERT_TRUE(result.Ok()) << result.Error.toStdString();
    // Base (2) must come before Ui (1), and Lost.Pack (3) keeps its place after Ui. The program
    // App (0) and the empty member (4) come last, in list order.
    EXPECT_EQ(result.Order, (QList<int>{2, 1, 3, 0, 4}));
}

} // namespace
