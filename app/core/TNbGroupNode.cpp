/*
 * Builds group and member nodes with their fields set together: Group sets only the kind and name,
 * and Member derives its kind and title from the path it stores as Filename.
 */
#include "app/core/TNbGroupNode.h"

#include "toolchain/KvPackageHelpers.h"

TNbGroupNode TNbGroupNode::Group(const QString &Name)
{
    TNbGroupNode node;
    node.Classify = Nc_Group;
    node.NbName = Name;
    return node;
}

TNbGroupNode TNbGroupNode::Member(const QString &Path)
{
    return Member(Path, ProjectKindOfPath(Path));
}

TNbGroupNode TNbGroupNode::Member(const QString &Path, TPROEXT Kind)
{
    TNbGroupNode node;
    node.Classify = Nc_Member;
    node.PROEXT = Kind;
    node.NbName = ExtractFileNameOnly(Path, false, false);
    node.Filename = Path;
    return node;
}
