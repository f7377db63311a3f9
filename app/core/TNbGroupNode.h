#pragma once

#include "app/core/ProjectKind.h"
#include "toolchain/DelphiVersionTable.h"

#include <QString>

#include <cstdint>

enum TNbGroupClassify : std::uint8_t { Nc_Group, Nc_Member };

// The data of one node of the group tree: a group, or a member project of one.
struct TNbGroupNode
{
    TNbGroupClassify Classify = Nc_Group;
    TPROEXT PROEXT = PE_NONE; // kind of the member's file
    QString NbName;           // group name, or the member file's title
    // Member: the project file. Group: the group file it was loaded from
    // (empty for a new group).
    QString Filename;
    // Group: the search paths of its platforms (empty: use the default).
    QString DefaultSearchPath32;
    QString DefaultSearchPath64;
    QString DefaultSearchPathOsx;
    // Group: index for the main window's platform list. A file may store any
    // byte here (the low byte of -1 when no platform was selected).
    TDelphiPlatform DelphiPlatForm = dpWin32;

    // A new group as the window creates it: platform 0, no paths, no file.
    static TNbGroupNode Group(const QString &Name);
    // A member for a project path: its kind by extension unless given, its
    // title as the name.
    static TNbGroupNode Member(const QString &Path);
    static TNbGroupNode Member(const QString &Path, TPROEXT Kind);

    friend bool operator==(const TNbGroupNode &, const TNbGroupNode &) = default;
};
