#pragma once

#include "app/core/BuildProblem.h"
#include "app/core/LogEntry.h"
#include "platform/WinePathMapper.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

#include <array>
#include <vector>

// The problems list beside the log: every hint, warning, error and fatal error
// of the run, one row each (kind, file, line, message), with the count of each
// kind. Rows come from the log's batches; each row remembers the project it
// was reported for, so that a file the compiler named by a relative name is
// found in that project's folder or on that run's search path.
//
// UI thread only.
class BuildProblemsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { KindColumn, FileColumn, LineColumn, MessageColumn, ColumnCount };

    explicit BuildProblemsModel(const WinePathMapper &Paths = WinePathMapper(), QObject *parent = nullptr);

    // Empties the list (a new run).
    void Clear();
    // Where the rows added from now on were compiled: the project's folder
    // and the search-path folders of that compile (Windows paths).
    void SetProject(const QString &ProjectFolder, const QStringList &SearchFolders);
    // Adds a row for every entry that is a problem.
    void AddEntries(const QList<LogEntry> &Entries);

    // The problem of a row, read again from its line.
    BuildProblem Problem(int row) const;
    int Count(BuildProblem::Kind kind) const { return m_counts[size_t(kind)]; }
    // The counts as the list's header shows them.
    QString Summary() const;
    static QString KindName(BuildProblem::Kind kind);

    // The host path of the row's file, when it names one that exists: a
    // Windows or host path as it is, a relative name in the project's folder
    // or else in the first search-path folder that holds it. Empty otherwise.
    QString HostFile(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    void countsChanged();

private:
    // A row keeps the line (shared with the log) and reads its parts when
    // they are shown, so a flood of problems costs little.
    struct Row
    {
        QString Text;
        BuildProblem::Kind Kind;
        int Project; // index into m_projects
    };
    struct Project
    {
        QString Folder;
        QStringList SearchFolders;
    };

    WinePathMapper m_paths;
    std::vector<Row> m_rows;
    QList<Project> m_projects;
    std::array<int, 4> m_counts{};
};
