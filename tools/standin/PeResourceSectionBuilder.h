#pragma once

#include "tools/standin/ResourceEntry.h"

#include <QByteArray>
#include <QList>

// Lays out the resource section of a PE image: the three-level directory tree
// (type, name, language) in the order Windows searches it, the data entries, the
// name strings and the data itself.
class PeResourceSectionBuilder
{
public:
    // `sectionRva` is where the section will be mapped; data entries point there.
    // Of entries with equal type, name and language the last one counts.
    static QByteArray build(const QList<ResourceEntry> &entries, quint32 sectionRva);
};
