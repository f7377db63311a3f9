#pragma once

#include "toolchain/DelphiVersionTable.h"

#include <QString>

class TkvDelphiTool;

// Small lookups shared by the windows.

// "Win32Bit", "Win64Bit", "OSX" (exact text) to the platform; anything else is Win32.
TTargetPlatforms PlatformOfName(const QString &Name);

// The registered path of the first installed package whose file name equals
// FileName without regard to case.
bool FindInstalledPackage(const TkvDelphiTool &Tool, const QString &FileName, QString &Path);

// The registered name of the first expert whose library has FileName as file
// name, without regard to case.
bool FindInstalledExpert(const TkvDelphiTool &Tool, const QString &FileName, QString &Name);
