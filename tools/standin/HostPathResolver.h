#pragma once

#include "tools/standin/FolderIndex.h"
#include "platform/WinePathMapper.h"

#include <QString>

// Turns the paths a stand-in tool is given (on its command line or inside a source
// file) into host paths. A host path (starting with "/") is taken as it is; a
// Windows path with a drive goes through the Wine prefix's drive links; a relative
// path is resolved against a host folder, matching each component without regard
// to case. A component that does not exist is kept as written.
class HostPathResolver
{
public:
    HostPathResolver(const WinePathMapper &mapper, const FolderIndex &index);

    // Empty when a Windows path names a drive the prefix does not have.
    QString resolve(const QString &path, const QString &baseFolder) const;

    static bool isHostPath(const QString &path);

private:
    QString resolveRelative(const QString &path, const QString &baseFolder) const;

    const WinePathMapper &m_mapper;
    const FolderIndex &m_index;
};
