#pragma once

#include "platform/WinePrefix.h"

#include <QString>

// Maps the Windows paths that the toolchain works with (registry values, compiler
// command lines, project files) to host paths and back, through the drive links in
// <prefix>/dosdevices. Path components are matched without regard to case, as Windows
// does; a component that does not exist is kept as written, so a path for a file that
// is about to be created maps too.
//
// This is the single seam between Windows paths and the host file system: on a Windows
// host the mapping is the identity.
class WinePathMapper
{
public:
    explicit WinePathMapper(const QString &prefix = WinePrefix::path());

    const QString &prefix() const { return m_prefix; }

    // "C:\\Foo\\bar.pas" -> "/…/drive_c/foo/Bar.pas". Empty when the path names no
    // drive that the prefix has (an unknown letter, a UNC share) or is empty.
    QString toHost(const QString &windowsPath) const;

    // "/home/u/p.dpr" -> "Z:\\home\\u\\p.dpr": the deepest drive whose target holds the
    // path wins; a path outside every drive gets Z:.
    QString toWindows(const QString &hostPath) const;

    bool fileExists(const QString &windowsPath) const;
    bool folderExists(const QString &windowsPath) const;

    // Host folder that a drive letter points at, or empty when the prefix lacks it.
    QString driveTarget(QChar letter) const;

private:
    QString m_prefix;
};
