#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// One trimmed, non-empty line of a console tool's standard output.
using TOnTextCallBack = std::function<void(const QString &Text)>;
// All output lines, all error lines, and whether the tool could be started.
using TOnCommandComplete = std::function<void(const QStringList &OutStrings, const QStringList &ErrorsStrings, bool Success)>;
