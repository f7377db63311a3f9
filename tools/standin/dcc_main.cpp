// The stand-in command-line compiler (installed as DCC32.EXE, DCC64.EXE, DCCOSX.EXE).

#include "platform/CodePageSettings.h"
#include "platform/WinePathMapper.h"
#include "tools/standin/CompilerIdentity.h"
#include "tools/standin/CompilerOptions.h"
#include "tools/standin/ConsoleWriter.h"
#include "tools/standin/ProjectCompiler.h"

#include <QStringList>

#include <unistd.h>

int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const QString program = argc > 0 ? QString::fromLocal8Bit(argv[0]) : QString();

    // A console tool under Wine converts its text to the OEM page of the
    // locale before writing it.
    const int codePage = CodePageSettings::oemCodePage();
    ConsoleWriter out(STDOUT_FILENO, codePage);
    ConsoleWriter err(STDERR_FILENO, codePage);
    const WinePathMapper mapper;
    const CompilerIdentity identity = CompilerIdentity::forProgram(program);
    const CompilerOptions options = CompilerOptions::parse(arguments);
    return ProjectCompiler(identity, options, mapper, out, err).run();
}
