#pragma once

#include "app/core/NbGroup.h"
#include "toolchain/DelphiVersionTable.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class AppContext;

// Everything a run needs, copied on the user-interface thread when the run
// starts: the worker reads this and nothing else of the windows, the settings
// or the group tree, which the user may change while it runs.
struct BuildRequest
{
    // The build options' fields, numbered as BuildOptions::Field.
    std::array<QString, 7> Fields;
    QStringList DccOptions;

    int ToolIndex = -1; // the selected version's index in the tools component
    TDelphiVersion Version = VersionUnknown;
    QString VersionName;
    int PlatformIndex = 0;
    QString PlatformName; // the platform list's text
    bool Debug = false;

    QString ProjectFile; // a single run's project (Windows path)
    bool IsPackage = false;
    bool RunExe = false;
    bool Install = false;

    bool AddSearchPathAll = false;
    bool DeleteTemporaryFiles = false;

    // A group run: a copy of the group with its members, and whether the
    // members are built in the order their package requirements give.
    std::optional<NbGroup> Group;
    bool DependencyOrder = false;

    QString Field(int tag) const { return tag >= 0 && tag < int(Fields.size()) ? Fields[tag] : QString(); }
    // The search path of platform index 0 Win32, 1 Win64, 2 OSX; empty for any other.
    QString SearchPath(int platformIndex) const;

    // The request as the window shows it now (build options, version, platform,
    // debug box, open project, settings). Call on the user-interface thread.
    static BuildRequest FromContext(AppContext &ctx);
};
