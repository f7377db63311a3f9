// zemblar-demoenv: writes a Wine-style prefix with demo Delphi installations and
// sample projects, for running Zemblar where no Delphi is installed.
//
//   zemblar-demoenv <folder>            write or refresh the demo prefix
//   zemblar-demoenv --has-delphi <pfx>  exit 0 when the prefix has a known Delphi key, else 3
//   zemblar-demoenv --bdscommondir      print the BDSCOMMONDIR the demo's paths need

#include "DemoInstallations.h"
#include "DemoPrefixWriter.h"

#include "platform/WineRegistryBackend.h"
#include "toolchain/TkvDelphiTools.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr int kExitNoDelphi = 3;

void printLine(FILE *stream, const QString &text)
{
    std::fprintf(stream, "%s\n", text.toLocal8Bit().constData());
}

QString usage()
{
    return QStringLiteral("Usage: zemblar-demoenv <folder>\n"
                          "       zemblar-demoenv --has-delphi <wine prefix>\n"
                          "       zemblar-demoenv --bdscommondir\n"
                          "Writes a demo Wine prefix into <folder> (missing, empty, or an earlier demo prefix).");
}

// Only reads the prefix's user.reg; nothing is written.
bool hasDelphi(const QString &prefix)
{
    auto backend = std::make_shared<WineRegistryBackend>(prefix + QStringLiteral("/user.reg"));
    backend->setWarningHandler([](const QString &) {});
    return TkvDelphiTools::AnyVersionRegistered(backend);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString first = args.value(0);
    if (args.size() == 1 && (first == QLatin1String("-h") || first == QLatin1String("--help"))) {
        printLine(stdout, usage());
        return 0;
    }
    if (args.size() == 1 && first == QLatin1String("--bdscommondir")) {
        printLine(stdout, DemoInstallations::bdsCommonDir());
        return 0;
    }
    if (args.size() == 2 && first == QLatin1String("--has-delphi") && !args.at(1).isEmpty())
        return hasDelphi(args.at(1)) ? 0 : kExitNoDelphi;
    if (args.size() != 1 || first.isEmpty() || first.startsWith(QLatin1Char('-'))) {
        printLine(stderr, usage());
        return kExitUsage;
    }
    // The stand-in tools are built beside this program.
    DemoPrefixWriter writer(first, QCoreApplication::applicationDirPath());
    QString error;
    if (!writer.write(&error)) {
        printLine(stderr, QStringLiteral("zemblar-demoenv: ") + error);
        return kExitFailure;
    }
    return 0;
}
