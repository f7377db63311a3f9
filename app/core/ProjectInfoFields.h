#pragma once

#include "app/core/TNbrProjectInfo.h"
#include "toolchain/DelphiVersionTable.h"

#include <QString>
#include <QStringList>

// What the main window puts into a project-info file, as plain values: the
// window fills this from its controls and the record is built from it.
struct ProjectInfoFields
{
    QString ProjectPath; // the project label's text
    QString OutputDir;
    QString BplDir;
    QString DcpDir;
    QString DcuDir;
    QString SearchPath32;
    QString SearchPath64;
    QString SearchPathOsx;
    QStringList CompilerOptions; // the compiler-options field's lines
    bool IsPackage = false;
    TDelphiVersion IdeVersion = VersionUnknown;
    int PlatformIndex = 0; // the platform list's selected index; its low byte is stored

    // The record of these values. False, with a message that names the field
    // and its limit, when a text does not fit its field or holds characters
    // the ANSI code page cannot hold: such a file could not be opened again
    // (a cut project path names no file), so nothing is to be written.
    bool toRecord(TNbrProjectInfo &Info, QString *error) const;

    // The values a record holds, its texts decoded from the ANSI code page (a
    // text that is not UTF-8 where that is the page was written by the Windows
    // program and is read in the legacy page). The options come back as lines.
    static ProjectInfoFields fromRecord(const TNbrProjectInfo &Info);

    friend bool operator==(const ProjectInfoFields &, const ProjectInfoFields &) = default;
};
