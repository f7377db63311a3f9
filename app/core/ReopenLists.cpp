/*
 * Presents the selected tool's closed-project and closed-file lists as view rows, edits those
 * lists in memory, and writes them back through the undo-recorded change path. Fill rebuilds rows
 * from the tool's current lists. Delete, Clear and PruneMissing edit the tool's lists and set the
 * pending flag; WriteBack applies both lists and clears the flag only on success. An undo that
 * reloaded the registry drops the flag and refills the view from the reloaded lists.
 */
#include "app/core/ReopenLists.h"

#include "app/core/AppContext.h"
#include "app/core/MainState.h"
#include "app/core/RegistryChanges.h"
#include "platform/WindowsPath.h"
#include "toolchain/KvPackageHelpers.h"
#include "toolchain/TkvDelphiClosedFiles.h"
#include "toolchain/TkvDelphiClosedProjects.h"
#include "toolchain/TkvDelphiTool.h"

#include <QFileInfo>

namespace {

// Pascal strings are delimited by apostrophes, and an apostrophe inside one is written doubled.
constexpr QChar kQuote = u'\'';

TkvDelphiReopenList *listOf(const TkvDelphiTool &tool, bool projects)
{
    if (projects)
        return tool.ClosedProjects();
    return tool.ClosedFiles();
}

// A quoted Pascal string from its opening apostrophe; empty when it never ends.
QString unquoted(const QString &text)
{
    QString value;
    // Scanning starts at index 1 to skip the opening apostrophe; for 'it''s',x the doubled pair
    // adds one apostrophe and the lone one before the comma ends the string, giving it's.
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (text.at(i) != kQuote) {
            value += text.at(i);
        } else if (i + 1 < text.size() && text.at(i + 1) == kQuote) {
            value += kQuote;
            ++i;
        } else {
            return value;
        }
    }
    // With no closing apostrophe the result is empty, which PruneList treats as not a full path,
    // so the entry is kept.
    return QString();
}

// "C:\..." only: a relative path depends on a working folder nobody knows here.
bool isFullPath(const QString &path)
{
    // Needs a separator at index 2 after the drive, so a drive-relative text such as C:foo is not
    // a full path.
    return WindowsPath::startsWithDrive(path) && path.size() > 2 && WindowsPath::isSeparator(path.at(2));
}

} // namespace

ReopenLists::ReopenLists(AppContext &ctx, QObject *parent) : QObject(parent), m_ctx(ctx)
{
    // Only an undo that reloaded the registry refills the view; the tool's lists then match the
    // registry, so nothing is pending any more.
    connect(&ctx.Changes(), &RegistryChanges::undone, this, [this](bool reloaded) {
        if (!reloaded)
            return;
        SetPending(false);
        Fill(m_projects);
    });
}

QString ReopenLists::Caption(const QString &Entry)
{
    // Unlike EntryPath there is no quote parsing: every apostrophe is removed, so a doubled one
    // vanishes from the caption entirely.
    return GetDelimitedField(Entry, QStringLiteral(","), 2).remove(kQuote);
}

QString ReopenLists::EntryPath(const QString &Entry)
{
    // Everything after the first comma is the path field; 1,'C:\a,b.dpr',x yields C:\a,b.dpr
    // through unquoted, while 1,C:\x.pas,5 is cut at its next comma to C:\x.pas.
    const qsizetype comma = Entry.indexOf(QLatin1Char(','));
    const QString field = comma < 0 ? Entry : Entry.mid(comma + 1);
    if (field.startsWith(kQuote))
        return unquoted(field);
    // When no further comma follows, indexOf gives -1 and left(-1) returns the whole field.
    return field.left(field.indexOf(QLatin1Char(','))).remove(kQuote);
}

QStringList ReopenLists::Entries(const TkvDelphiTool &Tool, bool Projects) const
{
    // The entries are gathered into a separate list, so PruneList can delete from the tool's list
    // while walking this one.
    QStringList entries;
    if (Projects) {
        for (int i = 0; i < Tool.ClosedProjects()->Count(); ++i)
            entries << Tool.ClosedProjects()->GetClosedProject(i);
    } else {
        for (int i = 0; i < Tool.ClosedFiles()->Count(); ++i)
            entries << Tool.ClosedFiles()->GetClosedFile(i);
    }
    return entries;
}

void ReopenLists::Fill(bool Projects)
{
    m_projects = Projects;
    // Rows are rebuilt in list order, so a row index is also the list index that Delete later
    // passes to the tool.
    m_rows.clear();
    if (const TkvDelphiTool *tool = m_ctx.Main().SelectedTool()) {
        for (const QString &entry : Entries(*tool, Projects))
            m_rows.append({Caption(entry), Projects ? ProjectImage : FileImage});
    }
    emit changed();
}

void ReopenLists::Delete(int Row)
{
    TkvDelphiTool *tool = m_ctx.Main().SelectedTool();
    if (!tool || Row < 0 || Row >= m_rows.size())
        return;
    // The row's marker picks the list and the row index is used as the list index; view and list
    // are shortened in step so the two stay aligned.
    listOf(*tool, m_rows.at(Row).ImageIndex == ProjectImage)->Delete(Row);
    m_rows.removeAt(Row);
    SetPending(true);
    emit changed();
}

void ReopenLists::Clear(bool Projects)
{
    m_rows.clear();
    if (TkvDelphiTool *tool = m_ctx.Main().SelectedTool())
        listOf(*tool, Projects)->Clear();
    SetPending(true);
    emit changed();
}

int ReopenLists::PruneList(TkvDelphiTool &Tool, bool Projects)
{
    const WinePathMapper &paths = Tool.Host()->paths();
    const QStringList entries = Entries(Tool, Projects);
    int removed = 0;
    // Walking from the end means deleting entry i leaves the indices of the entries still to visit
    // unchanged.
    for (qsizetype i = entries.size() - 1; i >= 0; --i) {
        const QString path = EntryPath(entries.at(i));
        // Non-full paths and paths toHost maps to an empty string are kept; only a mapped host
        // path that does not exist removes the entry.
        const QString host = isFullPath(path) ? paths.toHost(path) : QString();
        if (host.isEmpty() || QFileInfo::exists(host))
            continue;
        listOf(Tool, Projects)->Delete(static_cast<int>(i));
        ++removed;
    }
    return removed;
}

int ReopenLists::PruneMissing()
{
    TkvDelphiTool *tool = m_ctx.Main().SelectedTool();
    // Both lists are pruned, closed projects first; with no selected tool nothing is removed.
    const int removed = tool ? PruneList(*tool, true) + PruneList(*tool, false) : 0;
    if (removed > 0) {
        SetPending(true);
        // Refills the list currently shown so the deleted rows disappear from the view.
        Fill(m_projects);
    }
    // The box appears even when nothing was removed, then reporting 0.
    m_ctx.SoundMessageDlg(QStringLiteral(u"已清除 %1 个失效项.").arg(removed), mtInformation, mbOKOnly);
    return removed;
}

void ReopenLists::SetPending(bool Pending)
{
    // Emits only on a real change, so repeated edits send pendingChanged once.
    if (m_pending == Pending)
        return;
    m_pending = Pending;
    emit pendingChanged(Pending);
}

bool ReopenLists::WriteBack()
{
    TkvDelphiTool *tool = m_ctx.Main().SelectedTool();
    // Nothing pending, or no tool to write to, counts as done.
    if (!m_pending || !tool)
        return true;
    QString why;
    // Apply gets the tool's reopen keys and the lambda that writes; the lambda writes the closed
    // projects first and, through &&, skips the closed files when that fails, leaving the reason
    // in why.
    const bool written = m_ctx.Changes().Apply(*tool, UndoJournal::ReopenKeys(*tool), QStringLiteral(u"保存重开列表"), [&] {
        return tool->ClosedProjects()->Update(true, &why) && tool->ClosedFiles()->Update(true, &why);
    });
    if (!written) {
        m_ctx.SoundMessageDlg(RegistryChanges::Failure(QStringLiteral(u"重开列表保存失败."), why), mtError, mbOKOnly);
        return false;
    }
    // Cleared only after a successful write, so a refused one stays pending for the next
    // WriteBack.
    SetPending(false);
    return true;
}
