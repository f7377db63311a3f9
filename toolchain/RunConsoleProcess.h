#pragma once

#include "platform/WinePathMapper.h"
#include "toolchain/KvToolEvents.h"

#include <QString>
#include <QStringList>

// Starts AppExe with CommandLine (its switches only) in CurrentDirectory (empty:
// ours), hands each complete output line to LineReceiver while it runs, and
// fills the two lists at the end. Paths are Windows paths mapped through the
// Wine prefix; a host path (starting with "/") is taken as it is. True when the
// process could be started; its exit code does not count. Any of the three
// outputs may be absent.
bool RunConsoleProcess(const QString &AppExe, const QString &CommandLine, QStringList *OutStrings,
                       QStringList *ErrorsStrings, const TOnTextCallBack &LineReceiver,
                       const QString &CurrentDirectory, const WinePathMapper &paths = WinePathMapper());

// A Windows path as the host sees it (host paths pass unchanged).
QString HostPathOf(const QString &path, const WinePathMapper &paths = WinePathMapper());
