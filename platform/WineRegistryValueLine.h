#pragma once

#include "platform/RegistryValue.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// One value of Wine's registry file: "name"=<data> or @=<data> for the default
// value, where <data> is "text", str(2):"text", str(7):"text", dword:xxxxxxxx,
// hex:.. or hex(type):.. (long hex data continues on further lines after "\").
class WineRegistryValueLine
{
public:
    struct Parsed
    {
        QString name;
        RegistryValue value;
    };

    // Parses the value whose line starts at text[lineStart]. `end` is set to the
    // offset just after the value's last line, also on failure (then at least
    // past the first line). With withData false only the name is kept, the
    // data is checked but not stored.
    static bool parse(QByteArrayView text, qsizetype lineStart, Parsed &out, qsizetype &end, QString &error,
                      bool withData = true);

    // The value's line(s) as Wine writes them, ending in "\n".
    static QByteArray format(QStringView name, const RegistryValue &value);
};
