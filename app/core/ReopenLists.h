#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class AppContext;
class TkvDelphiTool;

// One row of the reopen-list view: the entry's path as shown, and a marker of
// the list it comes from (0 closed projects, 1 closed files).
struct ReopenRow
{
    QString Caption;
    int ImageIndex = 0;

    friend bool operator==(const ReopenRow &, const ReopenRow &) = default;
};

// The management dialog's view of the selected version's own reopen lists
// (recently closed projects or files). Deleting, clearing and pruning change
// the version's lists in memory and leave a change pending; WriteBack writes
// both lists to the registry (recorded for undo). A write the registry refuses
// is reported and stays pending, so that a later WriteBack tries again.
class ReopenLists : public QObject
{
    Q_OBJECT

public:
    static constexpr int ProjectImage = 0;
    static constexpr int FileImage = 1;

    explicit ReopenLists(AppContext &ctx, QObject *parent = nullptr);

    // Shows the closed projects (true) or the closed files.
    void Fill(bool Projects);
    const QList<ReopenRow> &Rows() const { return m_rows; }

    // Removes the row's entry from the list its marker names; -1 does nothing.
    void Delete(int Row);
    // Empties the view and the chosen list.
    void Clear(bool Projects);
    // Removes from both lists every entry whose file is gone from the prefix,
    // and tells how many in an information box. An entry stays when its path
    // is not a full one ("C:\...") or names a drive the prefix does not have.
    int PruneMissing();

    bool Pending() const { return m_pending; }
    // Writes both lists back when a change is pending; true when nothing is
    // pending any more.
    bool WriteBack();

    // The text a row shows: the entry's second comma-separated field without
    // any apostrophe (empty when there is none).
    static QString Caption(const QString &Entry);
    // The file an entry names: its second field, read as a quoted string when
    // it starts with an apostrophe (a doubled one stands for one, commas stay),
    // otherwise up to the next comma; for an entry without a comma, the entry.
    static QString EntryPath(const QString &Entry);

signals:
    void changed();
    void pendingChanged(bool Pending);

private:
    QStringList Entries(const TkvDelphiTool &Tool, bool Projects) const;
    int PruneList(TkvDelphiTool &Tool, bool Projects);
    void SetPending(bool Pending);

    AppContext &m_ctx;
    QList<ReopenRow> m_rows;
    bool m_projects = true;
    bool m_pending = false;
};
