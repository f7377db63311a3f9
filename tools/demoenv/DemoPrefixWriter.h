#pragma once

#include "toolchain/DelphiVersionTable.h"

#include <QString>

#include <memory>

class WinePathMapper;

// Writes a Wine-style prefix with demo IDE installations and sample projects into
// one folder: user.reg (in Wine's own format), dosdevices with c: and z:, drive_c.
//
// The folder must be empty, missing, or a demo prefix written earlier (it carries a
// marker file); anything else is refused so that a real prefix is never touched.
// Writing again refreshes the demo's registry values and sample files.
class DemoPrefixWriter
{
public:
    // toolsFolder holds the stand-in compiler and resource compiler
    // (zemblar-dcc, zemblar-brcc32) that go into each IDE's Bin folder.
    explicit DemoPrefixWriter(const QString &folder, const QString &toolsFolder);
    ~DemoPrefixWriter();

    // False with a readable reason when anything fails.
    bool write(QString *error);

    static QString markerFileName();

private:
    bool checkFolder(QString *error) const;
    bool writeLayout(QString *error) const;
    bool linkDrive(const QString &name, const QString &target, QString *error) const;
    bool writeInstallations(const WinePathMapper &paths, QString *error) const;
    bool writeRegistry(QString *error) const;
    bool writeSamples(const WinePathMapper &paths, QString *error) const;
    bool installStandins(const WinePathMapper &paths, const QString &bin, TDelphiVersion version, QString *error) const;
    bool writeTextFile(const WinePathMapper &paths, const QString &windowsPath, const QString &text,
                       QString *error) const;

    QString m_folder;
    QString m_toolsFolder;
};
