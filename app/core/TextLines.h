#pragma once

#include <QString>
#include <QStringList>

// A list of lines as a text list writes it: every line followed by CR LF.
QString LinesText(const QStringList &Lines);

// A text export (the saved log, list exports): the lines as LinesText gives
// them, in the system ANSI code page without a byte-order mark. The file is
// replaced atomically; false with a readable reason in *Error on failure.
bool WriteTextLines(const QString &HostPath, const QStringList &Lines, QString *Error);
