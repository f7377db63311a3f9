#pragma once

#include "toolchain/DelphiVersionTable.h"

#include <QSet>
#include <QString>
#include <QStringList>

// Reads a package source (.dpk) for its name and the packages its requires
// clause names. Comments ({ }, (* *), //) and strings are skipped; the
// conditional directives ({$IFDEF}, {$IFNDEF}, {$IF}, {$ELSEIF}, {$ELSE},
// {$ENDIF}, {$IFEND}, {$DEFINE}, {$UNDEF}) are followed with the symbols
// given. {$IF} understands Defined(), Declared() (always false here), not,
// and, or, comparisons and CompilerVersion/RTLVersion; anything else in it
// counts as false. {$IFOPT} counts as true.
class PackageRequiresReader
{
public:
    struct Result
    {
        QString Name;         // from "package Name;"; empty when the text is no package
        QStringList Requires; // in the order written, dotted names joined
    };

    // Defines: the conditional symbols defined before the file starts (any case).
    explicit PackageRequiresReader(const QSet<QString> &Defines = {}, double CompilerVersion = 0);

    // The symbols the compiler of this version defines for this platform, and
    // its CompilerVersion constant.
    static QSet<QString> PredefinedSymbols(TDelphiVersion Version, TTargetPlatforms Platform);
    static double CompilerVersionOf(TDelphiVersion Version);

    Result Read(const QString &Source) const;

private:
    QSet<QString> m_defines;
    double m_compilerVersion;
};
