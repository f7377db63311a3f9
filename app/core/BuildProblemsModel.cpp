/*
 * Keeps a run's problem rows as the raw log lines, each with its kind and an index into a list of
 * compile contexts. A row's line is parsed again whenever a view asks for a cell or a caller asks
 * for its problem. AddEntries appends rows for entries that already carry a problem or that the
 * parser accepts. It tags each row with the context SetProject recorded last and keeps per-kind
 * counts, which Summary reports. HostFile resolves a row's file name against that row's project
 * folder and search folders through the path mapper.
 */
#include "app/core/BuildProblemsModel.h"

#include "app/core/BuildProblemParser.h"
#include "platform/WindowsPath.h"

#include <QFileInfo>

namespace {

// Indexed by BuildProblem::Kind (Hint, Warning, Error, Fatal), so the order here must follow the
// enum.
const char16_t *const kKindNames[] = {u"提示", u"警告", u"错误", u"致命错误"};
const char16_t *const kColumnNames[] = {u"类型", u"文件", u"行", u"信息"};

} // namespace

BuildProblemsModel::BuildProblemsModel(const WinePathMapper &Paths, QObject *parent)
    : QAbstractTableModel(parent), m_paths(Paths)
{
    // Starting with one empty context lets AddEntries use index m_projects.size() - 1 before any
    // SetProject call; Clear seeds it the same way.
    m_projects.append(Project());
}

QString BuildProblemsModel::KindName(BuildProblem::Kind kind)
{
    return QString::fromUtf16(kKindNames[size_t(kind)]);
}

void BuildProblemsModel::Clear()
{
    beginResetModel();
    m_rows.clear();
    m_projects = {Project()};
    m_counts = {};
    endResetModel();
    emit countsChanged();
}

void BuildProblemsModel::SetProject(const QString &ProjectFolder, const QStringList &SearchFolders)
{
    const Project &last = m_projects.last();
    // A compile with the same folder and search folders as the latest entry reuses it, so repeated
    // compiles of one project add nothing; entries are only appended, so older rows keep valid
    // indices.
    if (last.Folder == ProjectFolder && last.SearchFolders == SearchFolders)
        return;
    m_projects.append(Project{ProjectFolder, SearchFolders});
}

void BuildProblemsModel::AddEntries(const QList<LogEntry> &Entries)
{
    const int first = int(m_rows.size());
    // Every row of this batch belongs to the latest context, that of the compile announced last.
    const int project = int(m_projects.size()) - 1;
    std::vector<Row> added;
    for (const LogEntry &entry : Entries) {
        // An entry that already carries a problem is taken as it is; otherwise parsing decides
        // whether the line is a problem at all, and only its kind is kept.
        if (entry.Problem) {
            added.push_back(Row{entry.Text, entry.Problem->ProblemKind, project});
        } else if (const auto parts = BuildProblemParser::ParseParts(entry.Text)) {
            added.push_back(Row{entry.Text, parts->Kind, project});
        }
    }
    if (added.empty())
        return;
    // Rows are gathered first so one insert notification covers the batch; with 3 rows present and
    // 2 added, rows 3 to 4 are inserted.
    beginInsertRows(QModelIndex(), first, first + int(added.size()) - 1);
    for (Row &row : added) {
        ++m_counts[size_t(row.Kind)];
        m_rows.push_back(std::move(row));
    }
    endInsertRows();
    emit countsChanged();
}

BuildProblem BuildProblemsModel::Problem(int row) const
{
    // The stored line is parsed again; if the parser rejects it, which can happen for a row taken
    // from an entry's own problem, a default BuildProblem is returned.
    return BuildProblemParser::Parse(m_rows.at(size_t(row)).Text).value_or(BuildProblem());
}

QString BuildProblemsModel::Summary() const
{
    using Kind = BuildProblem::Kind;
    QStringList parts;
    // Most severe kind first, joined by three blanks.
    for (Kind kind : {Kind::Fatal, Kind::Error, Kind::Warning, Kind::Hint})
        parts << QStringLiteral("%1: %2").arg(KindName(kind)).arg(Count(kind));
    return parts.join(QStringLiteral("   "));
}

QString BuildProblemsModel::HostFile(int row) const
{
    if (row < 0 || size_t(row) >= m_rows.size())
        return QString();
    const QString file = Problem(row).File;
    if (file.isEmpty())
        return QString();
    // A name starting with '/' is taken as a host path and checked on the host file system only.
    if (file.startsWith(QLatin1Char('/')))
        return QFileInfo(file).isFile() ? file : QString();
    // A name with a drive letter is checked and converted through the mapper.
    if (WindowsPath::startsWithDrive(file))
        return m_paths.fileExists(file) ? m_paths.toHost(file) : QString();
    const Project &project = m_projects.at(m_rows.at(size_t(row)).Project);
    // A relative name is tried in the project folder first, then in each search folder in turn;
    // the first file that exists wins, and empty folders are skipped.
    QStringList folders{project.Folder};
    folders << project.SearchFolders;
    for (const QString &folder : folders) {
        if (folder.isEmpty())
            continue;
        const QString candidate = WindowsPath::join(folder, file);
        if (m_paths.fileExists(candidate))
            return m_paths.toHost(candidate);
    }
    return QString();
}

int BuildProblemsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int BuildProblemsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant BuildProblemsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || size_t(index.row()) >= m_rows.size())
        return QVariant();
    // Only the message column gives a tooltip, and it holds the same text as the cell.
    if (role != Qt::DisplayRole && !(role == Qt::ToolTipRole && index.column() == MessageColumn))
        return QVariant();
    const Row &row = m_rows.at(size_t(index.row()));
    // The parts are views into row.Text, which lives as long as the row; each one is turned into a
    // QString before it is returned.
    const std::optional<BuildProblemParser::Parts> parts = BuildProblemParser::ParseParts(row.Text);
    if (!parts)
        return QVariant();
    switch (index.column()) {
    // The kind comes from the stored row rather than from the new parse, so a row made from an
    // entry's own problem keeps that kind.
    case KindColumn: return KindName(row.Kind);
    case FileColumn: return parts->File.toString();
    // A line of 0 means the compiler gave none, so the cell stays empty.
    case LineColumn: return parts->Line > 0 ? QVariant(parts->Line) : QVariant();
    case MessageColumn:
        return parts->Code.isEmpty() ? parts->Message.toString()
                                     : parts->Code.toString() + QLatin1Char(' ') + parts->Message.toString();
    default: return QVariant();
    }
}

QVariant BuildProblemsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return QVariant();
    // section has already been checked to lie in 0 to ColumnCount - 1, so the index into the name
    // table is in range.
    return QString::fromUtf16(kColumnNames[section]);
}
