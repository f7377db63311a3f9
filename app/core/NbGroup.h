#pragma once

#include "app/core/TNbGroupNode.h"

#include <QList>

// One group with its members, as plain values: what a group file holds, and
// the copy of a group that a run works on while the tree may change.
struct NbGroup
{
    TNbGroupNode Group;
    QList<TNbGroupNode> Members; // in tree order

    friend bool operator==(const NbGroup &, const NbGroup &) = default;
};
