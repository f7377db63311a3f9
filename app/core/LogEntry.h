#pragma once

#include "app/core/BuildProblem.h"
#include "app/core/LogLineKind.h"

#include <QMetaType>
#include <QString>

#include <optional>

// One line of the build log as the worker classified it.
struct LogEntry
{
    QString Text;                         // trimmed, as shown
    LogLineKind Kind = LogLineKind::Default; // the colour in force
    bool Completes = false;               // the compiler's completion line
    std::optional<BuildProblem> Problem;  // its row in the problems list, if any
};

Q_DECLARE_METATYPE(LogEntry)
