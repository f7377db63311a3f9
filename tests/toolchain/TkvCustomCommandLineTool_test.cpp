/*
 * Tests TkvCustomCommandLineTool and its TkvBrcc32 subclass by running shell scripts in place of
 * real tools. ScriptTool sets the program and command fields directly. Recorder collects the
 * streamed text lines, plus the stdout, stderr and success flag from the completion callback. The
 * tests fix when Execute returns false, how often completion fires and with what, that a handler's
 * exception propagates and skips completion, and how TkvBrcc32 writes its RC script and builds its
 * command line.
 */
#include "platform/CodePageSettings.h"
#include "toolchain/EToolError.h"
#include "toolchain/TkvBrcc32.h"
#include "toolchain/TkvCustomCommandLineTool.h"

#include <QFile>
#include <QTemporaryDir>

#include "tests/support/ShellScript.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Gives tests direct access to the protected program path and command text.
class ScriptTool : public TkvCustomCommandLineTool
{
public:
    void set(const QString &program, const QString &command)
    {
        FAppEXE = program;
        FCommand = command;
    }
};

struct Recorder
{
    QStringList lines;
    int completions = 0;
    QStringList out;
    QStringList errors;
    bool success = false;

    void attach(TkvCustomCommandLineTool &tool)
    {
        tool.SetOnTextCallBack([this](const QString &text) { lines << text; });
        tool.SetOnCommandComplete([this](const QStringList &o, const QStringList &e, bool s) {
            ++completions;
            out = o;
            errors = e;
            success = s;
        });
    }
};

class CommandLineToolTest : public testing::Test
{
protected:
    QString script(const QByteArray &body)
    {
        return writeShellScript(m_dir.filePath(QStringLiteral("tool%1.sh").arg(++m_count)), body);
    }
    void TearDown() override { CodePageSettings::reset(); }

    QTemporaryDir m_dir;
    int m_count = 0;
};

TEST_F(CommandLineToolTest, EmptyProgramFiresNothing)
{
    ScriptTool tool;
    Recorder rec;
    rec.attach(tool);
    EXPECT_FALSE(tool.Execute());
    // With no program set, Execute fails before any callback fires.
    EXPECT_EQ(rec.completions, 0);
}

TEST_F(CommandLineToolTest, MissingProgramCompletesOnceWithoutSuccess)
{
    ScriptTool tool;
    Recorder rec;
    rec.attach(tool);
    tool.set(m_dir.filePath(QStringLiteral("DCC32.EXE")), QStringLiteral("-Q"));
    EXPECT_FALSE(tool.Execute());
    // A program path that does not exist still reports exactly one completion, flagged
    // unsuccessful, with no output.
    EXPECT_EQ(rec.completions, 1);
    EXPECT_FALSE(rec.success);
    EXPECT_TRUE(rec.lines.isEmpty() && rec.out.isEmpty() && rec.errors.isEmpty());
}

TEST_F(CommandLineToolTest, LinesThenCompletion)
{
    ScriptTool tool;
    Recorder rec;
    rec.attach(tool);
    tool.set(script("echo one; echo two >&2; printf 'last'; exit 2"), QString());
    // Exit status 2 still counts as success. Stderr never reaches the text callback, and the
    // unterminated "last" appears in out but not in the streamed lines.
    EXPECT_TRUE(tool.Execute());
    EXPECT_EQ(rec.lines, QStringList{"one"});
    EXPECT_EQ(rec.completions, 1);
    EXPECT_TRUE(rec.success);
    EXPECT_EQ(rec.out, QStringList({"one", "last"}));
    EXPECT_EQ(rec.errors, QStringList{"two"});
}

TEST_F(CommandLineToolTest, WithoutHandlersTheToolStillRuns)
{
    ScriptTool tool;
    tool.set(script("echo x"), QString());
    EXPECT_TRUE(tool.Execute());
}

TEST_F(CommandLineToolTest, ReceiverExceptionReachesTheCaller)
{
    ScriptTool tool;
    int completions = 0;
    tool.SetOnTextCallBack([](const QString &) { throw std::runtime_error("stop"); });
    tool.SetOnCommandComplete([&](const QStringList &, const QStringList &, bool) { ++completions; });
    tool.set(script("echo x"), QString());
    // The throw leaves Execute before completion is reported.
    EXPECT_THROW(tool.Execute(), std::runtime_error);
    EXPECT_EQ(completions, 0);
}

TEST_F(CommandLineToolTest, Brcc32RefusesWithoutProgramOrInput)
{
    const QString rc = m_dir.filePath(QStringLiteral("App.rc"));
    TkvBrcc32 brcc;
    brcc.SetRCFile(rc);
    brcc.SetRCText(QStringLiteral("A RCDATA \"a.bin\""));
    EXPECT_FALSE(brcc.Execute()); // no program
    brcc.SetBrcc32File(script("true"));
    brcc.SetRCText(QString());
    EXPECT_FALSE(brcc.Execute()); // neither text nor folder
    EXPECT_FALSE(QFile::exists(rc));
}

TEST_F(CommandLineToolTest, Brcc32WritesTheScriptAndPassesItUnquoted)
{
    // Sets the legacy ANSI code page that the RC file is written in; TearDown resets it so other
    // tests start from the default.
    CodePageSettings::setLegacyAnsiCodePage(1252);
    const QString rc = m_dir.filePath(QStringLiteral("My Res/App.rc"));
    QDir(m_dir.path()).mkdir(QStringLiteral("My Res"));
    TkvBrcc32 brcc;
    Recorder rec;
    rec.attach(brcc);
    brcc.SetBrcc32File(script(R"(for a in "$@"; do echo "[$a]"; done)"));
    brcc.SetRCFile(rc);
    brcc.SetRCText(QStringLiteral(u"Grüße RCDATA \"x.bin\""));
    EXPECT_TRUE(brcc.Execute());
    // The script path follows -r without quotes.
    EXPECT_EQ(brcc.Command(), QStringLiteral("-r ") + rc);
    // Unquoted, so the blank splits the path as the tool sees it.
    EXPECT_EQ(rec.lines, QStringList({"[-r]", "[" + m_dir.path() + "/My]", "[Res/App.rc]"}));
    QFile file(rc);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The text is written in code page 1252 and gets a CRLF line end.
    EXPECT_EQ(file.readAll(), QByteArray("Gr\xFC\xDF" "e RCDATA \"x.bin\"\r\n"));
}

TEST_F(CommandLineToolTest, Brcc32MissingScriptFolderRaises)
{
    TkvBrcc32 brcc;
    Recorder rec;
    rec.attach(brcc);
    brcc.SetBrcc32File(script("true"));
    brcc.SetRCFile(m_dir.filePath(QStringLiteral("missing/App.rc")));
    brcc.SetRCText(QStringLiteral("x"));
    // When the RC file's folder is missing, Execute throws EToolError before the tool runs, so no
    // completion is reported.
    try {
        brcc.Execute();
        FAIL() << "no exception";
    } catch (const EToolError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral(u"无法产生RC文件的目录."));
    }
    EXPECT_EQ(rec.completions, 0);
}

} // namespace
