#pragma once

#include <QString>

// Where the program keeps its own files. The program's folder (with a trailing
// separator) holds what ships with it; Config.ini sits there too unless that
// folder cannot be written (an installed program), in which case it goes to the
// user's configuration folder.
class AppPaths
{
public:
    explicit AppPaths(const QString &programDir);
    // The folder of the running executable.
    static AppPaths forRunningProgram();

    const QString &programDir() const { return m_programDir; }
    QString configFile() const;
    // The registry undo journal, in Config.ini's folder.
    QString undoJournalFile() const;
    // Default folders of project-info files and group files (not created here).
    QString nbrDir() const { return m_programDir + QStringLiteral("Nbr/"); }
    QString nbGroupDir() const { return m_programDir + QStringLiteral("NbGroup/"); }

private:
    QString m_programDir;
};
