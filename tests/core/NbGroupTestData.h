#pragma once

// Groups for the group tests, made of a name and member paths.

#include "app/core/NbGroup.h"

#include <QStringList>

inline NbGroup groupOf(const QString &name, const QStringList &memberPaths)
{
    NbGroup group{TNbGroupNode::Group(name), {}};
    for (const QString &path : memberPaths)
        group.Members.append(TNbGroupNode::Member(path));
    return group;
}
