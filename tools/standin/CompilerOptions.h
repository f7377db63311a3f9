#pragma once

#include <QString>
#include <QStringList>

// The command line of the stand-in compiler, read the way the real compiler reads
// it: switches start with '-', are not case-sensitive and carry their value
// directly ("-U<paths>", "-E<folder>"); quotes inside a value are dropped. The
// first argument that is not a switch is the project file. Switches that change
// nothing here (-B, -H, -W, -M, -I, -R, -O, -$..., ...) are accepted and ignored.
class CompilerOptions
{
public:
    static CompilerOptions parse(const QStringList &arguments);

    QString projectFile;
    QStringList unitPaths;   // -U, every occurrence, split at ';'
    QString bplOutput;       // -LE
    QString dcpOutput;       // -LN
    QString dcuOutput;       // -N0, -NU, or -N<folder>
    QString exeOutput;       // -E
    QStringList namespaces;  // -NS
    QStringList defines;     // -D
    bool quiet = false;      // -Q
    bool debugInfo = false;  // -V
};
