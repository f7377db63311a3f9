/*
 * Runs registry changes of the management dialog through the undo journal, off the UI thread when
 * called from it, and performs the undo command. Run is shared by Apply and UndoLast. On the
 * application thread it starts a worker, spins a local event loop that paints but blocks input,
 * joins, and rethrows any exception from the work. While the object lives it owns the registry's
 * status handler and forwards status texts as a queued signal. After an undo, the tools whose root
 * key matches are reloaded, and undone reports whether their reopen lists were reloaded too.
 */
#include "app/core/RegistryChanges.h"

#include "app/core/AppContext.h"
#include "platform/HostContext.h"
#include "toolchain/TkvDelphiClosedFiles.h"
#include "toolchain/TkvDelphiClosedProjects.h"
#include "toolchain/TkvDelphiTool.h"
#include "toolchain/TkvDelphiTools.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <exception>
#include <thread>

namespace {

// Longer reports end with a count of the lines left out.
constexpr qsizetype kReportLines = 20;

// Lines are shown relative to the root key. Past 20, e.g. 25 lines keep the first 20 plus one line
// counting the other 5.
QString reportOf(const UndoEntry &entry, QStringList done)
{
    for (QString &line : done)
        line.replace(entry.RootKey + QLatin1Char('\\'), QString());
    if (done.size() > kReportLines) {
        const qsizetype more = done.size() - kReportLines;
        done.resize(kReportLines);
        done << QStringLiteral(u"... 另有 %1 项").arg(more);
    }
    QString text = QStringLiteral(u"已撤销上次更改: %1 (%2).").arg(entry.What, entry.VersionName);
    if (!done.isEmpty())
        text += QStringLiteral("\r\n") + done.join(QStringLiteral("\r\n"));
    return text;
}

bool touchesReopenLists(const UndoEntry &entry)
{
    // Only the snapshot's key paths are checked, by their last segment and without regard to case.
    for (const QString &path : entry.Before.KeyPaths()) {
        if (path.endsWith(QStringLiteral("\\Closed Projects"), Qt::CaseInsensitive)
            || path.endsWith(QStringLiteral("\\Closed Files"), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

RegistryChanges::RegistryChanges(AppContext &ctx, QObject *parent)
    : QObject(parent), m_ctx(ctx), m_journal(ctx.Paths().undoJournalFile())
{
    // Told on the thread that makes the change; shown on this object's thread.
    m_ctx.DelphiTools().Host()->registry()->setStatusHandler([this](const QString &text) {
        // The handler may be called on the worker thread. The queued call emits status on this
        // object's thread.
        QMetaObject::invokeMethod(this, [this, text] { emit status(text); }, Qt::QueuedConnection);
    });
}

RegistryChanges::~RegistryChanges()
{
    // The handler is cleared so the registry no longer calls into this object once it is
    // destroyed.
    m_ctx.DelphiTools().Host()->registry()->setStatusHandler({});
}

void RegistryChanges::Run(const std::function<void()> &Work)
{
    // Without an application, or on another thread, there is no loop to keep alive, so the work
    // runs directly.
    if (!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread()) {
        Work();
        return;
    }
    emit busyChanged(true);
    QEventLoop loop;
    std::exception_ptr failure;
    // Joining a plain thread orders all the work wrote before what follows here.
    std::thread worker([&] {
        try {
            Work();
        } catch (...) {
            // An exception cannot leave a std::thread, so it is stored and rethrown on the calling
            // thread after the join.
            failure = std::current_exception();
        }
        // The quit is queued to the loop's thread. If the work ends before exec starts, the posted
        // quit still ends the loop once it runs.
        QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    // Paints and the wait's status go on; clicks wait, so nothing starts a second change meanwhile.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    emit busyChanged(false);
    // The exception is rethrown only after busyChanged(false), so a failure never leaves the
    // windows marked busy.
    if (failure)
        std::rethrow_exception(failure);
}

bool RegistryChanges::Apply(TkvDelphiTool &Tool, const QStringList &KeyPaths, const QString &What,
                            const std::function<bool()> &Change)
{
    bool result = false;
    // The journal records the keys around the change, and result is set inside it. A throwing
    // Change leaves result false and is rethrown by Run.
    Run([&] { m_journal.Record(Tool, KeyPaths, What, [&] { result = Change(); }); });
    return result;
}

bool RegistryChanges::ReloadTools(const UndoEntry &Entry)
{
    const bool reopen = touchesReopenLists(Entry);
    TkvDelphiTools &tools = m_ctx.DelphiTools();
    for (int i = 0; i < tools.DelphiToolCount(); ++i) {
        TkvDelphiTool *tool = tools.DelphiTools(i);
        // Every tool that shares the entry's root key is reloaded, compared without regard to
        // case.
        if (tool->VersionData().RootKey.compare(Entry.RootKey, Qt::CaseInsensitive) != 0)
            continue;
        tool->ReloadRegistrations();
        if (reopen) {
            tool->ClosedProjects()->Update(false);
            tool->ClosedFiles()->Update(false);
        }
    }
    return reopen;
}

QString RegistryChanges::Failure(const QString &Text, const QString &Why)
{
    return Why.isEmpty() ? Text : Text + QStringLiteral("\r\n") + Why;
}

bool RegistryChanges::UndoLast()
{
    const std::optional<UndoEntry> last = m_journal.Last();
    if (!last) {
        // An empty Last() can mean either an empty journal or an unreadable one; Problem() tells
        // the two apart.
        const QString problem = m_journal.Problem();
        if (problem.isEmpty())
            m_ctx.SoundMessageDlg(QStringLiteral(u"没有可撤销的更改."), mtInformation, mbOKOnly);
        else
            m_ctx.SoundMessageDlg(Failure(QStringLiteral(u"撤销上次更改失败."), problem), mtError, mbOKOnly);
        return false;
    }
    const QString question = QStringLiteral(u"是否撤销上次更改: %1 (%2)?").arg(last->What, last->VersionName);
    if (m_ctx.SoundMessageDlg(question, mtConfirmation, mbYesNo) != mrYes)
        return false;
    QStringList done;
    QString why;
    bool ok = false;
    // The host pointer is taken on this thread before Run, so the worker only uses this copy.
    const HostContextPtr host = m_ctx.DelphiTools().Host();
    Run([&] { ok = m_journal.Undo(*host, &done, &why); });
    if (!ok) {
        m_ctx.SoundMessageDlg(Failure(QStringLiteral(u"撤销上次更改失败."), why), mtError, mbOKOnly);
        return false;
    }
    // The lists are reloaded only after a successful undo, and before the report box appears.
    emit undone(ReloadTools(*last));
    m_ctx.SoundMessageDlg(reportOf(*last, done), mtInformation, mbOKOnly);
    return true;
}
