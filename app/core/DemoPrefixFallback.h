#pragma once

#include "app/core/AppPaths.h"

#include <QString>

class TkvDelphiTools;

// Where the Wine prefix holds no Delphi at all, the program runs on a demo
// prefix instead: the demo generator writes (or refreshes) it in the user's
// data folder, and WINEPREFIX and BDSCOMMONDIR point at it for this process
// and the compilers it starts. A prefix with a registered but broken version
// is left alone, so that its failure is reported as it is.
class DemoPrefixFallback
{
public:
    struct Outcome
    {
        bool Used = false; // the environment now names the demo prefix
        QString Notice;    // for the status bar: the prefix without Delphi
        QString Problem;   // why the demo could not be written
    };

    explicit DemoPrefixFallback(const AppPaths &paths);

    // Once at start, with the tools made on the environment's prefix: nothing
    // when they found a version; otherwise the demo is written and used.
    // Standard error is told which prefix is used instead of which, or the problem.
    Outcome UseIfNeeded(const TkvDelphiTools &tools) const;

    // The demo prefix's folder, in the user's data folder.
    static QString Location();

private:
    // True when the prefix the tools read has no key of any known version.
    static bool Needed(const TkvDelphiTools &tools);
    // Writes the demo and points the environment at it. False with the reason
    // (and the environment as it was) when the generator fails.
    bool Apply(QString *error) const;
    bool runGenerator(const QStringList &arguments, QByteArray *output, QString *error) const;

    AppPaths m_paths;
};
