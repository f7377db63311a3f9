// The stand-in resource compiler (installed as brcc32.exe).

#include "platform/CodePageSettings.h"
#include "platform/WinePathMapper.h"
#include "tools/standin/ConsoleWriter.h"
#include "tools/standin/ResourceCompiler.h"

#include <QStringList>

#include <unistd.h>

int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    // Console text is written in the OEM page, as a console tool under Wine does.
    ConsoleWriter out(STDOUT_FILENO, CodePageSettings::oemCodePage());
    const WinePathMapper mapper;
    return ResourceCompiler(arguments, mapper, out).run();
}
