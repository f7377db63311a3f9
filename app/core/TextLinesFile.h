#pragma once

#include <QString>
#include <QStringList>

// Text exports (the saved log, list exports): one line per entry, each ended
// by CR LF, in the system ANSI code page without a byte-order mark. The file
// is replaced atomically; false with a readable reason in *error on failure.
bool WriteTextLines(const QString &hostPath, const QStringList &lines, QString *error);
