#pragma once

#include "app/core/BuildProblem.h"

#include <QList>
#include <QString>
#include <QStringList>

// One problem as a report shows it: the file found on the host when it
// exists, otherwise the name the compiler gave.
struct ReportedProblem
{
    BuildProblem Problem;
    QString File;
};

// The result of one project's build or install with one IDE version.
struct RunRecord
{
    QString Name;           // the project's title, or the group member's name
    QString Project;        // the host path
    QString ProjectWindows; // the Windows path the compiler was given
    QString Ide;            // "Delphi XE2"
    QString IdeVersion;     // "9.0"
    QString Platform;       // "Win32Bit"
    bool Debug = false;
    bool Install = false;
    bool Succeeded = false;
    QList<ReportedProblem> Problems;
    double Seconds = 0;
    QStringList OutputFiles; // host paths of what the build left
    QStringList Messages;    // what the windows would have shown in boxes meanwhile
    QString Why;             // why an install failed, when it said

    int Count(BuildProblem::Kind Kind) const;
    // Errors and fatal errors.
    int Errors() const { return Count(BuildProblem::Kind::Error) + Count(BuildProblem::Kind::Fatal); }
    // What a CI server shows for a failure: the errors as the compiler gave
    // them, the install's reason, and the messages shown.
    QString FailureText() const;
    static QString KindName(BuildProblem::Kind Kind);
};
