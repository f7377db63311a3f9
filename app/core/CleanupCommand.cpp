/*
 * Cleans compiler leftovers under one folder as the user sees it. The cleaner first gives any
 * reason to refuse the folder. With a report, the matching files are collected and shown for a
 * yes, and the set of shown files goes with the deletion. Afterwards it beeps and, if anything was
 * deleted, offers to save the list to a text file chosen through the context's dialogs.
 */
#include "app/core/CleanupCommand.h"

#include "app/core/AppContext.h"
#include "app/core/FileDialogs.h"
#include "app/core/SoundPlayer.h"
#include "app/core/TemporaryFileCleaner.h"

#include <QCoreApplication>
#include <QSet>
#include <QStringList>

const QString CleanupCommand::QuestionCaption = QStringLiteral(u"询问?");

CleanupCommand::CleanupCommand(AppContext &ctx) : m_ctx(ctx) {}

QString CleanupCommand::PreviewQuestion(const QString &Folder, const QStringList &Files)
{
    QString text = QStringLiteral("%1 leftover file(s) of the compiler below %2 will be deleted:\r\n")
                       .arg(Files.size())
                       .arg(Folder);
    for (const QString &file : Files.mid(0, PreviewLines))
        text += file + QStringLiteral("\r\n");
    // For 25 files, the loop above names the first 20 and this line adds "... and 5 more.".
    if (Files.size() > PreviewLines)
        text += QStringLiteral("... and %1 more.\r\n").arg(Files.size() - PreviewLines);
    return text + QStringLiteral("Delete them?");
}

CleanupCommand::Outcome CleanupCommand::Run(const QString &Folder, bool ShowReport, const QString &Prefix)
{
    Outcome outcome;
    if (Folder.isEmpty())
        return outcome;
    const TemporaryFileCleaner cleaner(m_ctx.Mapper());
    // A non-empty reason refuses the folder: the error box shows it, and nothing is walked or
    // deleted.
    const QString refusal = cleaner.RefusalReason(Folder);
    if (!refusal.isEmpty()) {
        outcome.Refused = true;
        m_ctx.SoundMessageDlg(refusal, mtError, mbOKOnly);
        return outcome;
    }
    // The window repaints before the walk; commands wait for its end.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    QSet<QString> shown;
    if (ShowReport) {
        QStringList files;
        cleaner.WalkFiles(Folder, true, TemporaryFileCleaner::TemporaryExtensions(),
                          [&files](int, const QString &FullPath, const QString &) { files << FullPath; });
        // An empty list skips the question and goes on to the deletion; a no beeps and deletes
        // nothing.
        if (!files.isEmpty() && !m_ctx.Prompts().Question(QuestionCaption, PreviewQuestion(Folder, files))) {
            m_ctx.Sounds().Beep();
            return outcome;
        }
        shown = QSet<QString>(files.cbegin(), files.cend());
    }
    // With a report, the previewed files are passed so the deletion can be held to what the user
    // saw; without a report, a null pointer is passed.
    const TemporaryFileCleaner::Result result = cleaner.CleanTemporaryFiles(Folder, ShowReport ? &shown : nullptr);
    outcome.Deleted = result.Count();
    m_ctx.Sounds().Beep();
    // The report question comes only when a report was wanted and something was deleted;
    // Outcome.Deleted carries the count in either case.
    if (result.Deleted.isEmpty() || !ShowReport)
        return outcome;

    outcome.ReportShown = true;
    if (!m_ctx.Prompts().Question(QuestionCaption, TemporaryFileCleaner::ReportQuestion(Prefix, Folder, outcome.Deleted)))
        return outcome;
    FileDialogRequest request;
    request.Filter = QStringLiteral("( Text File )|*.txt");
    request.DefaultExt = QStringLiteral("*.txt");
    const QString file = m_ctx.Dialogs().SaveFile(request);
    QString error;
    // A cancelled save dialog gives an empty name, and nothing is written; a failed write shows
    // its error text.
    if (!file.isEmpty() && !TemporaryFileCleaner::SaveDeletedList(file, result.Deleted, &error))
        m_ctx.SoundMessageDlg(error, mtError, mbOKOnly);
    return outcome;
}
