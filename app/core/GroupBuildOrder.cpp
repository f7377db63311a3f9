/*
 * Computes a group's build order by first reading each member: a project-info file is resolved to
 * the project it names, and a package yields its name and requires clause. Only packages are
 * sorted topologically, with names compared upper-cased. A min-heap of member positions keeps the
 * tree's order wherever no requirement decides. Non-packages are appended after all packages in
 * tree order. When some package is never placed, the order is cleared and one circle is traced and
 * reported instead.
 */
#include "app/core/GroupBuildOrder.h"

#include "app/core/PathParts.h"
#include "app/core/ProjectInfoFields.h"
#include "app/core/ProjectInfoFile.h"
#include "platform/TextFileCodec.h"
#include "toolchain/KvPackageHelpers.h"

#include <QFile>
#include <QHash>

#include <functional>
#include <queue>
#include <vector>

namespace {

using Project = GroupBuildOrder::Project;

// For every package, the packages of the group it requires.
std::vector<std::vector<int>> requiredPackages(const QList<Project> &projects)
{
    // Several packages may share a name; a requirement then links to each of them, while names
    // outside the group link to nothing.
    QHash<QString, QList<int>> byName;
    for (int i = 0; i < projects.size(); ++i) {
        if (projects.at(i).IsPackage)
            byName[projects.at(i).Name.toUpper()].append(i);
    }
    // Non-packages keep an empty list, so they never wait on anything and nothing waits on them.
    std::vector<std::vector<int>> required(projects.size());
    for (int i = 0; i < projects.size(); ++i) {
        if (!projects.at(i).IsPackage)
            continue;
        for (const QString &name : projects.at(i).Requires) {
            for (int package : byName.value(name.toUpper()))
                required[i].push_back(package);
        }
    }
    return required;
}

// One circle among the packages left unordered, as names, first name again
// at the end.
QStringList circle(const QList<Project> &projects, const std::vector<std::vector<int>> &required,
                   const std::vector<bool> &placed)
{
    int start = 0;
    // Called only when some package is unplaced, so this scan stops before the end of the list.
    while (placed[start] || !projects.at(start).IsPackage)
        ++start;
    // Every package left requires one that is left too; following such
    // requirements must come back to a package already on the path.
    std::vector<int> path;
    std::vector<int> onPath(projects.size(), -1);
    int current = start;
    // Each step follows the first unplaced requirement until a package repeats; onPath gives where
    // the loop starts. Example: A requires B, B requires C, C requires B: the path is A, B, C,
    // then B repeats at position 1, so the names are B, C, B and the lead-in A is dropped.
    while (onPath[current] < 0) {
        onPath[current] = int(path.size());
        path.push_back(current);
        for (int next : required[current]) {
            if (!placed[next]) {
                current = next;
                break;
            }
        }
    }
    QStringList names;
    for (size_t i = size_t(onPath[current]); i < path.size(); ++i)
        names.append(projects.at(path[i]).Name);
    names.append(projects.at(current).Name);
    return names;
}

QString readSource(const QString &path, const WinePathMapper &paths)
{
    // A missing or unopenable file gives empty text to the reader; ProjectOf then uses the file
    // name if no name is found.
    if (!paths.fileExists(path))
        return QString();
    QFile file(paths.toHost(path));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return TextFileCodec::decode(file.readAll());
}

// "A.B.dpk" -> "A.B": package names may hold dots; only the extension goes.
QString packageNameOfFile(const QString &path)
{
    // Cutting the extension by its length keeps inner dots: "A.B.dpk" has extension ".dpk",
    // leaving "A.B".
    const QString name = ExtractFileNameOnly(path, false, true);
    return name.left(name.size() - ExtractFileExt(name).size());
}

} // namespace

GroupBuildOrder::Result GroupBuildOrder::Order(const QList<Project> &Projects)
{
    const std::vector<std::vector<int>> required = requiredPackages(Projects);
    // Every link counts, including a repeated requirement or a name shared by two packages;
    // requiredBy holds the same duplicates, so each one is released once.
    std::vector<int> waitingFor(Projects.size(), 0);
    std::vector<std::vector<int>> requiredBy(Projects.size());
    for (int i = 0; i < Projects.size(); ++i) {
        for (int package : required[i]) {
            ++waitingFor[i];
            requiredBy[package].push_back(i);
        }
    }

    // Among the packages whose requirements are built, the first in the tree.
    std::priority_queue<int, std::vector<int>, std::greater<int>> ready;
    for (int i = 0; i < Projects.size(); ++i) {
        // A package that requires itself waits on itself and never becomes ready, so it is
        // reported as a one-name circle.
        if (Projects.at(i).IsPackage && waitingFor[i] == 0)
            ready.push(i);
    }
    Result result;
    std::vector<bool> placed(Projects.size(), false);
    while (!ready.empty()) {
        const int next = ready.top();
        ready.pop();
        placed[next] = true;
        result.Order.append(next);
        for (int dependent : requiredBy[next]) {
            if (--waitingFor[dependent] == 0)
                ready.push(dependent);
        }
    }

    int packages = 0;
    for (const Project &project : Projects)
        packages += project.IsPackage ? 1 : 0;
    // Fewer placed than packages means a circle remains; the message joins its names, e.g. "A → B
    // → A".
    if (result.Order.size() < packages) {
        result.Order.clear();
        result.Cycle = circle(Projects, required, placed);
        result.Error = QStringLiteral("The group cannot be built: its packages require each other in a circle (%1).")
                           .arg(result.Cycle.join(QStringLiteral(" → ")));
        return result;
    }
    for (int i = 0; i < Projects.size(); ++i) {
        if (!Projects.at(i).IsPackage)
            result.Order.append(i);
    }
    return result;
}

GroupBuildOrder::Project GroupBuildOrder::ProjectOf(const TNbGroupNode &Member, const PackageRequiresReader &Reader,
                                                    const WinePathMapper &Paths)
{
    QString path = Member.Filename;
    // A project-info member is replaced by the project path it records, and that path decides
    // whether the member is a package.
    if (ProjectKindOfPath(path) == PE_NBR) {
        TNbrProjectInfo info;
        ReadProjectInfo(path, info, Paths);
        path = ProjectInfoFields::fromRecord(info).ProjectPath;
    }
    Project project;
    project.IsPackage = ProjectKindOfPath(path) == PE_DPK;
    // Non-packages carry no name or requirements; Order only needs to know they are not packages.
    if (!project.IsPackage)
        return project;
    const PackageRequiresReader::Result source = Reader.Read(readSource(path, Paths));
    project.Name = source.Name.isEmpty() ? packageNameOfFile(path) : source.Name;
    project.Requires = source.Requires;
    return project;
}

// Positions in the result index Members directly, because projects is built in the same order.
GroupBuildOrder::Result GroupBuildOrder::Order(const QList<TNbGroupNode> &Members, const PackageRequiresReader &Reader,
                                               const WinePathMapper &Paths)
{
    QList<Project> projects;
    projects.reserve(Members.size());
    for (const TNbGroupNode &member : Members)
        projects.append(ProjectOf(member, Reader, Paths));
    return Order(projects);
}
