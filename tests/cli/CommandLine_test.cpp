// The command line through the real program on the demo prefix, as a build
// server runs it: exit codes, the documents it writes, and what it changes.
#include "app/core/NbGroupFile.h"
#include "platform/WineRegistryBackend.h"
#include "platform/WineServerLock.h"
#include "tests/support/DemoPrefix.h"
#include "toolchain/TkvRegistryRoot.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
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

struct Outcome
{
    int Code = -1;
    QString Out;
    QString Err;
};

class CommandLineTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_prefix.ok()); }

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
        if (!process.waitForFinished(120000))
            return outcome;
        outcome.Out = QString::fromUtf8(process.readAllStandardOutput());
        outcome.Err = QString::fromUtf8(process.readAllStandardError());
        outcome.Code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        return outcome;
    }

    QString project(const char *windowsPath) const { return m_prefix.host(QString::fromUtf8(windowsPath)); }
    QString file(const QString &name) const { return m_prefix.path() + QLatin1Char('/') + name; }
    QByteArray userReg() const
    {
        QFile reg(file(QStringLiteral("user.reg")));
        return reg.open(QIODevice::ReadOnly) ? reg.readAll() : QByteArray();
    }
    static QJsonObject json(const QString &text) { return QJsonDocument::fromJson(text.toUtf8()).object(); }
    static QJsonObject jsonFile(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
    }
    QString writeGroup(const QStringList &members)
    {
        NbGroup group{TNbGroupNode::Group(QStringLiteral("Nightly")), {}};
        for (const QString &member : members)
            group.Members.append(TNbGroupNode::Member(member));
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
    EXPECT_EQ(versions[0][QStringLiteral("name")].toString(), QStringLiteral("Delphi 7"));
    EXPECT_EQ(versions[1][QStringLiteral("version")].toString(), QStringLiteral("9.0"));
    EXPECT_EQ(versions[1][QStringLiteral("platforms")].toArray().size(), 3);
    EXPECT_TRUE(QFileInfo(versions[1][QStringLiteral("binHost")].toString()).isDir());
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
    EXPECT_FALSE(r.Out.contains(QLatin1Char('\x1b')));
    const QJsonObject run = jsonFile(report)[QStringLiteral("runs")].toArray().at(0).toObject();
    EXPECT_EQ(run[QStringLiteral("result")].toString(), QStringLiteral("succeeded"));
    EXPECT_EQ(run[QStringLiteral("ide")].toString(), QStringLiteral("Delphi XE2"));
    EXPECT_EQ(run[QStringLiteral("outputFiles")].toArray().at(0).toString(), exe);
}

TEST_F(CommandLineTest, AFatalErrorExitsOneAndTheJsonHoldsItsFileAndLine)
{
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
    EXPECT_EQ(problem[QStringLiteral("line")].toInt(), 7);
    EXPECT_TRUE(r.Err.contains(QStringLiteral("Fatal:"))) << r.Err.toStdString();
}

TEST_F(CommandLineTest, InstallRegistersThePackageInEveryVersionNamed)
{
    const Outcome r = zemblar({QStringLiteral("install"), project("C:\\Projects\\DemoTools\\DemoTools.dpk"),
                               QStringLiteral("--ide"), QStringLiteral("all"), QStringLiteral("--quiet")});
    ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
    EXPECT_EQ(r.Out.count(QStringLiteral("install succeeded")), 2) << r.Out.toStdString();
    const TkvRegistryRoot registry(std::make_shared<WineRegistryBackend>(file(QStringLiteral("user.reg"))));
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
    const QString group = writeGroup({QStringLiteral("C:\\Projects\\DemoApp\\DemoApp.dpr"),
                                      QStringLiteral("C:\\Projects\\BrokenApp\\BrokenApp.dpr")});
    const QString junit = file(QStringLiteral("junit.xml"));
    const Outcome r = zemblar({QStringLiteral("group"), QStringLiteral("build"), group, QStringLiteral("--junit"), junit});
    ASSERT_EQ(r.Code, 1) << r.Err.toStdString();
    EXPECT_TRUE(r.Err.contains(QStringLiteral("[2/2] BrokenApp"))) << r.Err.toStdString();

    QFile xmlFile(junit);
    ASSERT_TRUE(xmlFile.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&xmlFile);
    QStringList cases;
    QString failure;
    int suiteFailures = -1;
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
    EXPECT_TRUE(failure.contains(QStringLiteral("BrokenApp.dpr(7) fatal: File not found: 'Reports.pas'")))
        << failure.toStdString();
}

TEST_F(CommandLineTest, CleanListsTheLeftoversAndDeletesOnlyWhenConfirmed)
{
    ASSERT_EQ(zemblar({QStringLiteral("build"), project("C:\\Projects\\DemoApp\\DemoApp.dpr")}).Code, 0);
    const QString folder = project("C:\\Projects\\DemoApp");
    const QString dcu = folder + QStringLiteral("/Greeting.dcu");
    ASSERT_TRUE(QFileInfo(dcu).isFile());

    const Outcome dry = zemblar({QStringLiteral("clean"), folder, QStringLiteral("--dry-run")});
    EXPECT_EQ(dry.Code, 0);
    EXPECT_TRUE(dry.Out.split(QLatin1Char('\n')).contains(dcu)) << dry.Out.toStdString();
    EXPECT_TRUE(QFileInfo(dcu).isFile());

    // The deletion is a question the window asks; unanswered it is No.
    EXPECT_EQ(zemblar({QStringLiteral("clean"), folder}).Code, 1);
    EXPECT_TRUE(QFileInfo(dcu).isFile());
    EXPECT_EQ(zemblar({QStringLiteral("clean"), folder, QStringLiteral("--yes")}).Code, 0);
    EXPECT_FALSE(QFileInfo(dcu).exists());
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/DemoApp.dpr")).isFile());
}

TEST_F(CommandLineTest, UsageErrorsExitTwoAndNameTheProblem)
{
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
    server(QStringLiteral("-k"));
    server(QStringLiteral("-w"));
    EXPECT_EQ(r.Code, 3) << r.Err.toStdString();
    EXPECT_TRUE(r.Err.contains(QStringLiteral("Wine is running for prefix"))) << r.Err.toStdString();
    EXPECT_TRUE(after == before);
    EXPECT_FALSE(QFileInfo::exists(dcu)); // refused before the build
}

} // namespace
