#include "toolchain/RunConsoleProcess.h"

#include "tests/support/ScopedEnv.h"
#include "tests/support/ShellScript.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The stand-in compiler writes its text in the locale's OEM page, as a console
// tool under Wine does; the runner reads it in the same page.
TEST(RunConsoleProcessTest, ToolTextArrivesWholeInLocalesWhosePagesDifferOrAgree)
{
    struct Case
    {
        const char *locale;
        QString text;
    } cases[] = {
        {"en_US.UTF-8", QStringLiteral(u"café Grüße")},   // ANSI 1252, OEM 437
        {"ru_RU.UTF-8", QStringLiteral(u"Привет, мир")},  // ANSI 1251, OEM 866
        {"zh_CN.UTF-8", QStringLiteral(u"组件无法编译")}, // both 936
    };
    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("Text.dpr"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.locale);
        // LC_ALL is set only for this iteration; the ScopedEnv restores it when the case ends.
        const ScopedEnv locale("LC_ALL", QByteArray(c.locale));
        QFile file(project);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("program Text;\n{zemblar:warning " + c.text.toUtf8() + "}\n{zemblar:stderr " + c.text.toUtf8() + "}\nend.\n");
        file.close();

        QStringList received, out, errors;
        ASSERT_TRUE(RunConsoleProcess(QStringLiteral(ZEMBLAR_BIN_DIR "/zemblar-dcc"), "-Q \"" + project + '"', &out, &errors,
                                      [&received](const QString &line) { received << line; }, dir.path()));
        const QString warning = QStringLiteral("Text.dpr(2) Warning: W1000 ") + c.text;
        EXPECT_TRUE(received.contains(warning)) << received.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(out.contains(warning));
        // Standard-error text reaches the errors list as it was written, without the warning
        // prefix.
        EXPECT_TRUE(errors.contains(c.text)) << errors.join(QLatin1Char('|')).toStdString();
    }
}

TEST(RunConsoleProcessTest, TheToolRunsInThePrefixItsPathsComeFrom)
{
    QTemporaryDir dir, prefix;
    const ScopedEnv ours("WINEPREFIX", "/nonexistent/other-prefix");
    const QString tool = writeShellScript(dir.filePath(QStringLiteral("tool")), "echo \"prefix=$WINEPREFIX\"");
    QStringList out;
    ASSERT_TRUE(RunConsoleProcess(tool, QString(), &out, nullptr, {}, QString(), WinePathMapper(prefix.path())));
    EXPECT_EQ(out.value(0), QStringLiteral("prefix=") + prefix.path());
}

} // namespace
