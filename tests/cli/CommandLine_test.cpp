// The command line through the real program on the demo prefix, as a build
// server runs it: exit codes, the documents it writes, and what it changes.
#include "app/core/NbGroupFile.h"
#include "platform/WineRegistryBackend.h"
#include "platform/WineServerLock.h"
#include "tests/support/DemoPrefix.h"
#include "toolchain/TkvRegistryRoot.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

// Code stays -1 when the process times out or does not exit normally, so a crash is never read as
// an exit code.
struct Outcome
{
    int Code = -1;
    QString Out;
    QString Err;
};

class CommandLineTest : public testing::Test
{
protected:
    // Every test needs the demo prefix; when it could not be made, the test stops here.
    void SetUp() override { ASSERT_TRUE(m_prefix.ok()); }

    // Runs the built program in its own process on the given prefix, the fixture's by default,
    // with Wine's debug output off so standard error holds only the program's own text.
    Outcome zemblar(const QStringList &arguments, const QString &prefix = QString())
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("WINEPREFIX"), prefix.isEmpty() ? m_prefix.path() : prefix);
        env.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
        // No display: a command must not need one.
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(ZEMBLAR_BIN_DIR "/zemblar"), arguments);
        Outcome outcome;
        // After 120 seconds without an exit the outcome goes back with empty output and Code -1.
        if (!process.waitForFinished(120000))
            return outcome;
        outcome.Out = QString::fromUtf8(process.readAllStandardOutput());
        outcome.Err = QString::fromUtf8(process.readAllStandardError());
        outcome.Code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        return outcome;
    }

    // Maps a Windows path inside the prefix to the matching path on the host.
    QString project(const char *windowsPath) const { return m_prefix.host(QString::fromUtf8(windowsPath)); }
    QString file(const QString &name) const { return m_prefix.path() + QLatin1Char('/') + name; }
    QByteArray userReg() const
    {
        QFile reg(file(QStringLiteral("user.reg")));
        // An unreadable user.reg gives empty bytes, so a before/after comparison of it still works
        // without a separate check.
        return reg.open(QIODevice::ReadOnly) ? reg.readAll() : QByteArray();
    }
    static QJsonObject json(const QString &text) { return QJsonDocument::fromJson(text.toUtf8()).object(); }
    static QJsonObject jsonFile(const QString &path)
    {
        QFile f(path);
        // A missing or unparsable file gives an empty object, so the lookups after it fail as
        // plain mismatches.
        return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
    }
    // Every value of a key in user.reg, read through the registry layer as "name=data".
    QStringList registryValues(const QString &key, const QString &prefix = QString()) const
    {
        // Reads the registry file from disk through the program's own registry layer, so the test
        // sees exactly what was written there.
        const TkvRegistryRoot registry(
            std::make_shared<WineRegistryBackend>((prefix.isEmpty() ? m_prefix.path() : prefix) + QStringLiteral("/user.reg")));
        const IkvRegistryKeyPtr opened = registry.OpenKey(key);
        QStringList values;
        for (const QString &name : opened->GetNames())
            values << name + QLatin1Char('=') + opened->GetStrValue(name);
        return values;
    }
    // A file in the prefix with bytes that are no program: enough to register.
    QString writeFile(const char *windowsPath)
    {
        const QString host = project(windowsPath);
        EXPECT_TRUE(QDir().mkpath(QFileInfo(host).absolutePath()));
        QFile f(host);
        // EXPECT is used here because a gtest ASSERT can only stand in a function that returns
        // void.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write("not a library") > 0);
        return host;
    }
    QString writeGroup(const QStringList &members)
    {
        NbGroup group{TNbGroupNode::Group(QStringLiteral("Nightly")), {}};
        for (const QString &member : members)
            group.Members.append(TNbGroupNode::Member(member));
        // The group file is saved under a Windows path and then mapped to the host; its members
        // remain Windows paths inside it.
        const QString path = QStringLiteral("C:\\Projects\\Nightly.nbgroup");
        EXPECT_TRUE(NbGroupFile::SaveGroupFile(path, group, {}, m_prefix.mapper()));
        return m_prefix.host(path);
    }

    DemoPrefix m_prefix;
};

TEST_F(CommandLineTest, ListJsonNamesTheInstalledVersionsAndTheBrokenOne)
{
    const Outcome r = zemblar({QStringLiteral("list"), QStringLiteral("--json")});
    ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
    const QJsonObject document = json(r.Out);
    const QJsonArray versions = document[QStringLiteral("versions")].toArray();
    ASSERT_EQ(versions.size(), 2) << r.Out.toStdString();
    // The order is checked as well: the first version by its name, the second by its version
    // number, its three platforms and a bin folder that exists on the host.
    EXPECT_EQ(versions[0][QStringLiteral("name")].toString(), QStringLiteral("Delphi 7"));
    EXPECT_EQ(versions[1][QStringLiteral("version")].toString(), QStringLiteral("9.0"));
    EXPECT_EQ(versions[1][QStringLiteral("platforms")].toArray().size(), 3);
    EXPECT_TRUE(QFileInfo(versions[1][QStringLiteral("binHost")].toString()).isDir());
    // A version whose installation is broken is reported apart, under failed, instead of being
    // dropped from the document.
    const QJsonArray failed = document[QStringLiteral("failed")].toArray();
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed[0][QStringLiteral("name")].toString(), QStringLiteral("Delphi 2009"));
}

TEST_F(CommandLineTest, AGoodBuildExitsZeroAndLeavesTheProgram)
{
    const QString exe = project("C:\\Projects\\DemoApp\\DemoApp.exe");
    const QString report = file(QStringLiteral("report.json"));
    const Outcome r = zemblar({QStringLiteral("build"), project("C:\\Projects\\DemoApp\\DemoApp.dpr"), QStringLiteral("--ide"),
                               QStringLiteral("Delphi XE2"), QStringLiteral("--json"), report});
    ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
    EXPECT_TRUE(QFileInfo(exe).isFile());
    // The compiler's lines came through, uncoloured off a terminal.
    EXPECT_TRUE(r.Out.contains(QStringLiteral(" seconds, "))) << r.Out.toStdString();
    // QProcess captures output through a pipe and not a terminal, so no escape character may
    // appear.
    EXPECT_FALSE(r.Out.contains(QLatin1Char('\x1b')));
    const QJsonObject run = jsonFile(report)[QStringLiteral("runs")].toArray().at(0).toObject();
    EXPECT_EQ(run[QStringLiteral("result")].toString(), QStringLiteral("succeeded"));
    EXPECT_EQ(run[QStringLiteral("ide")].toString(), QStringLiteral("Delphi XE2"));
    EXPECT_EQ(run[QStringLiteral("outputFiles")].toArray().at(0).toString(), exe);
}

TEST_F(CommandLineTest, AFatalErrorExitsOneAndTheJsonHoldsItsFileAndLine)
{
    // The project is passed as a Windows path, which the program must map itself, and "-" sends
    // the JSON document to standard output.
    const Outcome r = zemblar({QStringLiteral("build"), QStringLiteral("C:\\Projects\\BrokenApp\\BrokenApp.dpr"),
                               QStringLiteral("--json"), QStringLiteral("-")});
    ASSERT_EQ(r.Code, 1) << r.Err.toStdString();
    // With the document on standard output, the compiler's lines go to standard error.
    const QJsonObject run = json(r.Out)[QStringLiteral("runs")].toArray().at(0).toObject();
    EXPECT_EQ(run[QStringLiteral("result")].toString(), QStringLiteral("failed"));
    EXPECT_EQ(run[QStringLiteral("errors")].toInt(), 1);
    const QJsonObject problem = run[QStringLiteral("problems")].toArray().at(0).toObject();
    EXPECT_EQ(problem[QStringLiteral("kind")].toString(), QStringLiteral("fatal"));
    EXPECT_EQ(problem[QStringLiteral("file")].toString(), project("C:\\Projects\\BrokenApp\\BrokenApp.dpr"));
    // The problem carries the host path of the project and the line the compiler reported, 7.
    EXPECT_EQ(problem[QStringLiteral("line")].toInt(), 7);
    EXPECT_TRUE(r.Err.contains(QStringLiteral("Fatal:"))) << r.Err.toStdString();
}

TEST_F(CommandLineTest, InstallRegistersThePackageInEveryVersionNamed)
{
    const Outcome r = zemblar({QStringLiteral("install"), project("C:\\Projects\\DemoTools\\DemoTools.dpk"),
                               QStringLiteral("--ide"), QStringLiteral("all"), QStringLiteral("--quiet")});
    ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
    // With --ide all, each of the two installed versions reports success exactly once.
    EXPECT_EQ(r.Out.count(QStringLiteral("install succeeded")), 2) << r.Out.toStdString();
    const TkvRegistryRoot registry(std::make_shared<WineRegistryBackend>(file(QStringLiteral("user.reg"))));
    // Each version's known packages key must hold a value whose name ends in the package's file
    // name and whose data is its description.
    for (const char *key : {"Software\\Borland\\Delphi\\7.0\\Known Packages", "Software\\Embarcadero\\BDS\\9.0\\Known Packages"}) {
        const IkvRegistryKeyPtr known = registry.OpenKey(QString::fromUtf8(key));
        QString registered;
        for (const QString &name : known->GetNames()) {
            if (name.endsWith(QStringLiteral("\\DemoTools.bpl")))
                registered = known->GetStrValue(name);
        }
        EXPECT_EQ(registered, QStringLiteral("Zemblar Demo Tools")) << key;
    }
}

TEST_F(CommandLineTest, AGroupWithOneFailingMemberGivesOneJUnitFailure)
{
    // One member that builds and one that fails, so the group's result depends on both.
    const QString group = writeGroup({QStringLiteral("C:\\Projects\\DemoApp\\DemoApp.dpr"),
                                      QStringLiteral("C:\\Projects\\BrokenApp\\BrokenApp.dpr")});
    const QString junit = file(QStringLiteral("junit.xml"));
    const Outcome r = zemblar({QStringLiteral("group"), QStringLiteral("build"), group, QStringLiteral("--junit"), junit});
    // One failing member is enough to make the whole group exit 1.
    ASSERT_EQ(r.Code, 1) << r.Err.toStdString();
    // The progress line counts members, so the failing second one is shown as 2 of 2.
    EXPECT_TRUE(r.Err.contains(QStringLiteral("[2/2] BrokenApp"))) << r.Err.toStdString();

    QFile xmlFile(junit);
    ASSERT_TRUE(xmlFile.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&xmlFile);
    QStringList cases;
    QString failure;
    int suiteFailures = -1;
    // Walks only the start elements, taking the suite's failure count, each case's name in order,
    // and the text of the failure element.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("testsuite"))
            suiteFailures = xml.attributes().value(QStringLiteral("failures")).toInt();
        else if (xml.name() == QLatin1String("testcase"))
            cases << xml.attributes().value(QStringLiteral("name")).toString();
        else if (xml.name() == QLatin1String("failure"))
            failure = xml.readElementText();
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(cases, (QStringList{QStringLiteral("DemoApp"), QStringLiteral("BrokenApp")}));
    EXPECT_EQ(suiteFailures, 1);
    // The failure text gives file, line in brackets, kind and the compiler's message in one line.
    EXPECT_TRUE(failure.contains(QStringLiteral("BrokenApp.dpr(7) fatal: File not found: 'Reports.pas'")))
        << failure.toStdString();
}

TEST_F(CommandLineTest, CleanListsTheLeftoversAndDeletesOnlyWhenConfirmed)
{
    // A build is run first so the folder holds a compiled unit for clean to find.
    ASSERT_EQ(zemblar({QStringLiteral("build"), project("C:\\Projects\\DemoApp\\DemoApp.dpr")}).Code, 0);
    const QString folder = project("C:\\Projects\\DemoApp");
    const QString dcu = folder + QStringLiteral("/Greeting.dcu");
    ASSERT_TRUE(QFileInfo(dcu).isFile());

    const Outcome dry = zemblar({QStringLiteral("clean"), folder, QStringLiteral("--dry-run")});
    EXPECT_EQ(dry.Code, 0);
    // The dry run prints each file it would delete on a line of its own and leaves the file in
    // place.
    EXPECT_TRUE(dry.Out.split(QLatin1Char('\n')).contains(dcu)) << dry.Out.toStdString();
    EXPECT_TRUE(QFileInfo(dcu).isFile());

    // The deletion is a question the window asks; unanswered it is No.
    EXPECT_EQ(zemblar({QStringLiteral("clean"), folder}).Code, 1);
    EXPECT_TRUE(QFileInfo(dcu).isFile());
    // With --yes the same command exits 0 and deletes the unit.
    EXPECT_EQ(zemblar({QStringLiteral("clean"), folder, QStringLiteral("--yes")}).Code, 0);
    EXPECT_FALSE(QFileInfo(dcu).exists());
    // The project source stays; only the leftovers of the build are deleted.
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/DemoApp.dpr")).isFile());
}

// Whether any value of the list names the file: a package by its value's name,
// an expert by its data.
bool names(const QStringList &values, const QString &fileName)
{
    // Example: "C:\X\ExtraTools.bpl=Extra Tools" names ExtraTools.bpl through the part before "=",
    // while "Wizard=C:\X\ExtraExpert.dll" names ExtraExpert.dll through the part after it; case is
    // ignored.
    for (const QString &value : values) {
        if (value.section(QLatin1Char('='), 0, 0).endsWith(QLatin1Char('\\') + fileName, Qt::CaseInsensitive)
            || value.section(QLatin1Char('='), 1).endsWith(QLatin1Char('\\') + fileName, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

TEST_F(CommandLineTest, PackagesAndExpertsAreAddedListedAndRemovedOnlyWhenConfirmed)
{
    const struct
    {
        const char *command;
        const char *added;    // a new file, as a Windows path of the prefix
        const char *existing; // the file name of a registration the demo has
        const char *key;
    } cases[] = {
        {"packages", "C:\\Projects\\Extra\\ExtraTools.bpl", "dclnet160.bpl", "Software\\Embarcadero\\BDS\\9.0\\Known Packages"},
        {"experts", "C:\\Projects\\Extra\\ExtraExpert.dll", "DemoWizard160.dll", "Software\\Embarcadero\\BDS\\9.0\\Experts"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        const QString command = QString::fromLatin1(c.command);
        const QString key = QString::fromLatin1(c.key);
        const QString ide = QStringLiteral("Delphi XE2");
        // The new file is made on the host so that add has a real file to register.
        const QString host = writeFile(c.added);
        const QString added = QFileInfo(host).fileName();
        const QString existing = QString::fromLatin1(c.existing);

        const Outcome add = zemblar({command, ide, QStringLiteral("add"), host});
        ASSERT_EQ(add.Code, 0) << add.Err.toStdString();
        EXPECT_TRUE(names(registryValues(key), added)) << registryValues(key).join(QLatin1Char('\n')).toStdString();
        const Outcome list = zemblar({command, ide, QStringLiteral("list")});
        EXPECT_EQ(list.Code, 0);
        // The list shows the added file under the Windows path it was given, followed by a comma.
        EXPECT_TRUE(list.Out.contains(QString::fromLatin1(c.added) + QLatin1Char(','))) << list.Out.toStdString();
        // The demo's own entry may carry another folder or case, so only a backslash, its file
        // name and the comma are matched.
        EXPECT_TRUE(list.Out.contains(QLatin1Char('\\') + existing + QLatin1Char(','), Qt::CaseInsensitive))
            << list.Out.toStdString();

        // Unanswered, the question is No: exit 1 and the registry as it was.
        for (const QString &removed : {added, existing}) {
            // Each declined removal is checked against the registry file as it was just before
            // that attempt.
            const QByteArray before = userReg();
            const Outcome declined = zemblar({command, ide, QStringLiteral("remove"), removed});
            EXPECT_EQ(declined.Code, 1) << declined.Err.toStdString();
            // The registry file must be byte for byte unchanged.
            EXPECT_TRUE(userReg() == before) << removed.toStdString();
        }
        // Confirmed: the new file by its path, the demo's own by its file name.
        const Outcome byPath = zemblar({command, ide, QStringLiteral("remove"), host, QStringLiteral("--yes")});
        EXPECT_EQ(byPath.Code, 0) << byPath.Err.toStdString();
        const Outcome byName = zemblar({command, ide, QStringLiteral("remove"), existing, QStringLiteral("--yes")});
        EXPECT_EQ(byName.Code, 0) << byName.Err.toStdString();
        const QStringList after = registryValues(key);
        EXPECT_FALSE(names(after, added)) << after.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(names(after, existing)) << after.join(QLatin1Char('\n')).toStdString();
        // Once both removals are done, two other packages and one other expert are left.
        EXPECT_EQ(after.size(), command == QLatin1String("packages") ? 2 : 1) << after.join(QLatin1Char('\n')).toStdString();

        // A name that matches no entry is a usage error, exit 2, even with --yes.
        const Outcome unknown = zemblar({command, ide, QStringLiteral("remove"), QStringLiteral("Nowhere.bpl"), QStringLiteral("--yes")});
        EXPECT_EQ(unknown.Code, 2);
        EXPECT_TRUE(unknown.Err.contains(QStringLiteral("Nowhere.bpl is not among the ") + command)) << unknown.Err.toStdString();
    }
}

TEST_F(CommandLineTest, ReopenListsArePrunedAndClearedInTheRegistry)
{
    const QString projects = QStringLiteral("Software\\Borland\\Delphi\\7.0\\Closed Projects");
    const QString files = QStringLiteral("Software\\Borland\\Delphi\\7.0\\Closed Files");
    const QString demoApp = QStringLiteral("C:\\Projects\\DemoApp\\DemoApp.dpr");
    const QString retired = QStringLiteral("C:\\Projects\\Retired\\OldTool.dpr");
    const QString greeting = QStringLiteral("C:\\Projects\\DemoApp\\Greeting.pas");
    const QString retiredUnit = QStringLiteral("C:\\Projects\\Retired\\OldUnit.pas");
    const struct
    {
        QStringList words;
        QStringList projectsLeft; // entries named among the values of each list
        QStringList projectsGone;
        QStringList filesLeft;
        QStringList filesGone;
    } cases[] = {
        {{QStringLiteral("prune")}, {demoApp}, {retired}, {greeting}, {retiredUnit}},
        {{QStringLiteral("clear"), QStringLiteral("projects")}, {}, {demoApp, retired}, {greeting, retiredUnit}, {}},
        {{QStringLiteral("clear"), QStringLiteral("files")}, {demoApp, retired}, {}, {}, {greeting, retiredUnit}},
    };
    // Paths are matched with quotes round them in the joined values, so C:\a.dpr does not match
    // inside C:\a.dpr.bak.
    const auto holds = [](const QStringList &values, const QString &path) {
        return values.join(QLatin1Char('\n')).contains(QLatin1Char('\'') + path + QLatin1Char('\''), Qt::CaseInsensitive);
    };
    for (const auto &c : cases) {
        const QString name = c.words.join(QLatin1Char(' '));
        SCOPED_TRACE(name.toStdString());
        // Each case gets a fresh prefix because prune and clear change the registry the next case
        // would read.
        DemoPrefix fresh;
        ASSERT_TRUE(fresh.ok());
        // The listing names the IDE by version number and the change below names it by its name,
        // so both forms are accepted.
        const Outcome before = zemblar({QStringLiteral("reopen"), QStringLiteral("7.0"), QStringLiteral("list")}, fresh.path());
        ASSERT_EQ(before.Code, 0) << before.Err.toStdString();
        // Each line of the listing is the entry's kind, a tab and its path.
        EXPECT_TRUE(before.Out.contains(QStringLiteral("project\t") + retired + QLatin1Char('\n'))) << before.Out.toStdString();
        EXPECT_TRUE(before.Out.contains(QStringLiteral("file\t") + greeting + QLatin1Char('\n'))) << before.Out.toStdString();

        const Outcome r = zemblar(QStringList{QStringLiteral("reopen"), QStringLiteral("Delphi 7")} + c.words, fresh.path());
        ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
        const QStringList projectValues = registryValues(projects, fresh.path());
        const QStringList fileValues = registryValues(files, fresh.path());
        for (const QString &path : c.projectsLeft)
            EXPECT_TRUE(holds(projectValues, path)) << path.toStdString();
        for (const QString &path : c.projectsGone)
            EXPECT_FALSE(holds(projectValues, path)) << path.toStdString();
        for (const QString &path : c.filesLeft)
            EXPECT_TRUE(holds(fileValues, path)) << path.toStdString();
        for (const QString &path : c.filesGone)
            EXPECT_FALSE(holds(fileValues, path)) << path.toStdString();
        // A cleared list keeps no entry at all.
        EXPECT_EQ(projectValues.filter(QStringLiteral("Projects")).isEmpty(), c.projectsLeft.isEmpty())
            << projectValues.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(fileValues.filter(QStringLiteral("Projects")).isEmpty(), c.filesLeft.isEmpty())
            << fileValues.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(CommandLineTest, ManagementCommandsWriteTheirDocuments)
{
    const QString xe2 = QStringLiteral("Delphi XE2");
    // The package list goes to standard output as a JSON document naming the command, the IDE and
    // its version number.
    const Outcome packages = zemblar({QStringLiteral("packages"), xe2, QStringLiteral("list"), QStringLiteral("--json"), QStringLiteral("-")});
    ASSERT_EQ(packages.Code, 0) << packages.Err.toStdString();
    const QJsonObject packageList = json(packages.Out);
    EXPECT_EQ(packageList[QStringLiteral("command")].toString(), QStringLiteral("packages"));
    EXPECT_EQ(packageList[QStringLiteral("ide")].toString(), xe2);
    EXPECT_EQ(packageList[QStringLiteral("ideVersion")].toString(), QStringLiteral("9.0"));
    const QJsonArray rows = packageList[QStringLiteral("rows")].toArray();
    ASSERT_EQ(rows.size(), 3) << packages.Out.toStdString();
    // File paths are reported as stored in the registry, with the macro left unexpanded.
    EXPECT_EQ(rows[0][QStringLiteral("file")].toString(), QStringLiteral("$(BDS)\\bin\\dcldb160.bpl"));
    EXPECT_EQ(rows[0][QStringLiteral("description")].toString(), QStringLiteral("Embarcadero Database Components"));

    // A change's document: its result, the windows' messages and the rows after it.
    const QString report = file(QStringLiteral("experts.json"));
    const Outcome removed = zemblar({QStringLiteral("experts"), QStringLiteral("9.0"), QStringLiteral("remove"),
                                     QStringLiteral("DemoWizard160.dll"), QStringLiteral("--yes"), QStringLiteral("--json"), report});
    ASSERT_EQ(removed.Code, 0) << removed.Err.toStdString();
    const QJsonObject change = jsonFile(report);
    EXPECT_EQ(change[QStringLiteral("action")].toString(), QStringLiteral("remove"));
    EXPECT_EQ(change[QStringLiteral("result")].toString(), QStringLiteral("succeeded"));
    EXPECT_EQ(change[QStringLiteral("exitCode")].toInt(-1), 0);
    EXPECT_TRUE(change[QStringLiteral("file")].toString().endsWith(QStringLiteral("\\DemoWizard160.dll")));
    // The messages array holds the text the window would have shown, compared exactly as stored.
    EXPECT_TRUE(change[QStringLiteral("messages")].toArray().contains(QStringLiteral(u"已成功移除扩展.")))
        << QJsonDocument(change).toJson().toStdString();
    const QJsonArray experts = change[QStringLiteral("rows")].toArray();
    // After the removal one expert is left in the rows of the document.
    ASSERT_EQ(experts.size(), 1);
    EXPECT_EQ(experts[0][QStringLiteral("name")].toString(), QStringLiteral("Demo Expert"));

    // Without --yes the removal is declined: exit 1, result declined, and the one remaining row
    // still listed.
    const Outcome declined = zemblar({QStringLiteral("experts"), QStringLiteral("9.0"), QStringLiteral("remove"),
                                      QStringLiteral("DemoExpert160.dll"), QStringLiteral("--json"), QStringLiteral("-")});
    EXPECT_EQ(declined.Code, 1);
    EXPECT_EQ(json(declined.Out)[QStringLiteral("result")].toString(), QStringLiteral("declined")) << declined.Out.toStdString();
    EXPECT_EQ(json(declined.Out)[QStringLiteral("exitCode")].toInt(), 1);
    EXPECT_EQ(json(declined.Out)[QStringLiteral("rows")].toArray().size(), 1);

    const QString pruned = file(QStringLiteral("reopen.json"));
    ASSERT_EQ(zemblar({QStringLiteral("reopen"), QStringLiteral("7.0"), QStringLiteral("prune"), QStringLiteral("--json"), pruned}).Code, 0);
    const QJsonObject reopen = jsonFile(pruned);
    // prune reports the two entries it removed and the two projects it kept, in order.
    EXPECT_EQ(reopen[QStringLiteral("removed")].toInt(), 2) << QJsonDocument(reopen).toJson().toStdString();
    EXPECT_EQ(reopen[QStringLiteral("projects")].toArray(),
              QJsonArray({QStringLiteral("C:\\Projects\\DemoApp\\DemoApp.dpr"), QStringLiteral("C:\\Projects\\DemoTools\\DemoTools.dpk")}));
    EXPECT_EQ(reopen[QStringLiteral("files")].toArray().size(), 2);

    const QString folder = project("C:\\Projects\\DemoApp");
    // A stand-alone compiled unit written into the folder is the only leftover clean should list.
    const QString dcu = writeFile("C:\\Projects\\DemoApp\\Greeting.dcu");
    const Outcome clean = zemblar({QStringLiteral("clean"), folder, QStringLiteral("--dry-run"), QStringLiteral("--json"), QStringLiteral("-")});
    ASSERT_EQ(clean.Code, 0) << clean.Err.toStdString();
    const QJsonObject cleaned = json(clean.Out);
    EXPECT_EQ(cleaned[QStringLiteral("command")].toString(), QStringLiteral("clean"));
    EXPECT_TRUE(cleaned[QStringLiteral("dryRun")].toBool());
    // The files are reported as host paths, while the folder is reported as the Windows path of
    // the prefix.
    EXPECT_EQ(cleaned[QStringLiteral("files")].toArray(), QJsonArray({dcu}));
    // A dry run deletes nothing, so deleted is 0 rather than absent.
    EXPECT_EQ(cleaned[QStringLiteral("deleted")].toInt(-1), 0);
    EXPECT_EQ(cleaned[QStringLiteral("folder")].toString(), QStringLiteral("C:\\Projects\\DemoApp"));
}

TEST_F(CommandLineTest, UsageErrorsExitTwoAndNameTheProblem)
{
    // Each of these must exit 2 and name what was wrong on standard error.
    const struct
    {
        QStringList arguments;
        QString named;
    } cases[] = {
        {{QStringLiteral("build"), QStringLiteral("App.dpr"), QStringLiteral("--bogus")}, QStringLiteral("--bogus")},
        {{QStringLiteral("build"), file(QStringLiteral("Missing.dpr"))}, QStringLiteral("Missing.dpr")},
        {{QStringLiteral("build"), file(QStringLiteral("user.reg"))}, QStringLiteral("is not a project")},
        {{QStringLiteral("install"), project("C:\\Projects\\DemoApp\\DemoApp.dpr")}, QStringLiteral("is not a package")},
        {{QStringLiteral("build"), project("C:\\Projects\\DemoApp\\DemoApp.dpr"), QStringLiteral("--ide"), QStringLiteral("7.0"),
          QStringLiteral("--platform"), QStringLiteral("win64")},
         QStringLiteral("Win32Bit only")},
        {{QStringLiteral("build"), project("C:\\Projects\\DemoApp\\DemoApp.dpr"), QStringLiteral("--json"),
          file(QStringLiteral("no/such/folder.json"))},
         QStringLiteral("--json")},
    };
    for (const auto &c : cases) {
        const Outcome r = zemblar(c.arguments);
        EXPECT_EQ(r.Code, 2) << c.arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.Err.contains(c.named)) << r.Err.toStdString();
    }
}

TEST_F(CommandLineTest, AnEnvironmentWithoutTheIdeExitsThree)
{
    // Asking for a version that is not installed exits 3 and names that version.
    const Outcome missing = zemblar({QStringLiteral("build"), project("C:\\Projects\\DemoApp\\DemoApp.dpr"),
                                     QStringLiteral("--ide"), QStringLiteral("Delphi 2010")});
    EXPECT_EQ(missing.Code, 3);
    EXPECT_TRUE(missing.Err.contains(QStringLiteral("\"Delphi 2010\" is not installed"))) << missing.Err.toStdString();

    // A prefix without any Delphi: no demo stands in for it.
    QTemporaryDir empty;
    const Outcome none = zemblar({QStringLiteral("list")}, empty.path());
    EXPECT_EQ(none.Code, 3);
    EXPECT_TRUE(none.Err.contains(QStringLiteral("no Delphi version is installed"))) << none.Err.toStdString();
}

TEST_F(CommandLineTest, ARunningWineserverRefusesAnInstallWithNothingWritten)
{
    // The test is skipped, not failed, on a machine without wineserver.
    const QString wineserver = QStandardPaths::findExecutable(QStringLiteral("wineserver"));
    if (wineserver.isEmpty())
        GTEST_SKIP() << "needs wineserver";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("WINEPREFIX"), m_prefix.path());
    const auto server = [&](const QString &option) {
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(wineserver, {option});
        return process.waitForFinished(60000) && process.exitCode() == 0;
    };
    // -p keeps a server running on the prefix; the loop then waits up to 20 seconds for its lock
    // file to appear.
    ASSERT_TRUE(server(QStringLiteral("-p")));
    const QDeadlineTimer started(20000);
    while (WineServerLock(m_prefix.path()).runningServerLockFile().isEmpty() && !started.hasExpired())
        QThread::msleep(50);
    const QByteArray before = userReg();
    const QString dcu = project("C:\\Projects\\DemoTools\\DemoStrings.dcu");

    const Outcome r = zemblar({QStringLiteral("install"), project("C:\\Projects\\DemoTools\\DemoTools.dpk"),
                               QStringLiteral("--wine-wait"), QStringLiteral("1")});
    // Compared before the server goes: it writes what it held when it ends.
    const QByteArray after = userReg();
    // -k stops the server and -w waits until it has gone, so the prefix is free for whatever runs
    // next.
    server(QStringLiteral("-k"));
    server(QStringLiteral("-w"));
    EXPECT_EQ(r.Code, 3) << r.Err.toStdString();
    // The refusal exits 3 and names the running Wine in its message.
    EXPECT_TRUE(r.Err.contains(QStringLiteral("Wine is running for prefix"))) << r.Err.toStdString();
    EXPECT_TRUE(after == before);
    EXPECT_FALSE(QFileInfo::exists(dcu)); // refused before the build
}

} // namespace
