#pragma once

#include <QString>
#include <QStringList>

// Starts a program without waiting for it and without a shell: the built
// program of a build-and-run, the user's editor. Tests replace Start to see
// what would be started.
class ProgramLauncher
{
public:
    struct Command
    {
        QStringList Argv; // the program first, then its arguments
        QString WorkingDirectory;
        QString WinePrefix; // WINEPREFIX of the child; empty: ours

        friend bool operator==(const Command &, const Command &) = default;
    };

    virtual ~ProgramLauncher() = default;

    // False with a readable reason in *Error when it could not be started.
    virtual bool Start(const Command &Command, QString *Error);

    // How a built program (a host path) is started: a Windows image (its file
    // starts with "MZ") through wine in the prefix, anything else directly, in
    // its own folder.
    static Command ForProgram(const QString &HostPath, const QString &WinePrefix);
};
