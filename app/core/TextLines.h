#pragma once

#include <QString>
#include <QStringList>

// A list of lines as a text list writes it: every line followed by CR LF.
QString LinesText(const QStringList &Lines);
