#pragma once

#include "tools/standin/ResourceEntry.h"

#include <QByteArray>
#include <QList>

// Writes a 32-bit .res file: the empty resource that marks the format, then one
// header and the data of every entry, each on a 4-byte boundary.
class ResFileWriter
{
public:
    static QByteArray build(const QList<ResourceEntry> &entries);
};
