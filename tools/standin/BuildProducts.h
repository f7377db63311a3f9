#pragma once

#include "tools/standin/CompilerIdentity.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The files a compile leaves behind. Images are real PE files (PE32 for Win32 and
// OSX, PE32+ for Win64); .dcu and .dcp files are small records of what was
// compiled, in a format of the stand-in's own.
class BuildProducts
{
public:
    static QByteArray compiledUnit(const CompilerIdentity &identity, const QString &unitName, int lines,
                                   const QStringList &usedUnits);
    static QByteArray packageSymbols(const CompilerIdentity &identity, const QString &packageName,
                                     const QStringList &units, const QStringList &requiredPackages);
    static QByteArray program(const CompilerIdentity &identity, bool console);
    static QByteArray library(const CompilerIdentity &identity);
    // A package carries its description as RCDATA "DESCRIPTION" (UTF-16, NUL-terminated)
    // when it has one, and the names of its units and required packages as "PACKAGEINFO".
    static QByteArray package(const CompilerIdentity &identity, const QString *description, const QStringList &units,
                              const QStringList &requiredPackages);
};
