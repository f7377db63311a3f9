#pragma once

#include "app/core/PackageRequiresReader.h"
#include "app/core/TNbGroupNode.h"
#include "platform/WinePathMapper.h"

#include <QList>
#include <QString>
#include <QStringList>

// The order in which a group's members are built: a package after every
// package of the group that it requires (or the install of the one before
// fails), programs and everything else after all packages, and the tree's
// order wherever no requirement decides. Packages that require each other in
// a circle cannot be built in any order; the group is then not built at all.
class GroupBuildOrder
{
public:
    // What the ordering needs to know of one member.
    struct Project
    {
        bool IsPackage = false;
        QString Name;         // package name (compared without regard to case)
        QStringList Requires; // package names
    };

    struct Result
    {
        QList<int> Order;  // member positions, in build order; empty on a circle
        QStringList Cycle; // the names of one circle, its first name again at the end
        QString Error;     // the message for a circle

        bool Ok() const { return Error.isEmpty(); }
    };

    static Result Order(const QList<Project> &Projects);

    // Reads each member: a project-info file by the project it names, a .dpk
    // for its package name (the file name when it cannot be read) and its
    // requires clause. Member paths are Windows paths.
    static Project ProjectOf(const TNbGroupNode &Member, const PackageRequiresReader &Reader,
                             const WinePathMapper &Paths = WinePathMapper());
    static Result Order(const QList<TNbGroupNode> &Members, const PackageRequiresReader &Reader,
                        const WinePathMapper &Paths = WinePathMapper());
};
