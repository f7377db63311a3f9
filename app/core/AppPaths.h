#pragma once

#include <QString>

// Where the program keeps its own files, found from the folder of its
// executable in one of two layouts:
//  - a build folder or a copied program folder: everything beside the executable;
//  - installed under a prefix: <prefix>/bin/zemblar, the sound library and the
//    helper programs (demo generator, stand-in tools) in <prefix>/lib/zemblar/,
//    Sound.dat and the help page in <prefix>/share/zemblar/.
// Config.ini and the default Nbr/ and NbGroup/ folders sit beside the executable,
// unless the program is installed or its folder cannot be written: then
// Config.ini goes to the user's configuration folder and the two folders to the
// user's data folder. Every folder here ends with a separator.
class AppPaths
{
public:
    explicit AppPaths(const QString &programDir);
    // The folder of the running executable.
    static AppPaths forRunningProgram();

    const QString &programDir() const { return m_programDir; }
    bool installed() const { return m_installed; }
    // Sound.dat.
    const QString &dataDir() const { return m_dataDir; }
    // The sound library and the helper programs.
    const QString &libDir() const { return m_libDir; }
    QString demoGenerator() const { return m_libDir + QStringLiteral("zemblar-demoenv"); }
    // The help page (the README as a web page), shipped beside Sound.dat.
    QString helpPage() const { return m_dataDir + QStringLiteral("Help.html"); }

    // Whether Config.ini, Nbr/ and NbGroup/ live in the user's folders.
    bool usesUserFolders() const { return m_userFolders; }
    QString configFile() const;
    // The registry undo journal, in Config.ini's folder.
    QString undoJournalFile() const;
    // Default folders of project-info files and group files.
    QString nbrDir() const { return writableDir() + QStringLiteral("Nbr/"); }
    QString nbGroupDir() const { return writableDir() + QStringLiteral("NbGroup/"); }
    // Creates Nbr/ and NbGroup/ when they live in the user's data folder, where
    // nothing ships them; beside the program they are left as they are.
    bool createUserFolders(QString *error) const;

private:
    QString writableDir() const;

    QString m_programDir;
    QString m_libDir;
    QString m_dataDir;
    bool m_installed = false;
    bool m_userFolders = false;
};
