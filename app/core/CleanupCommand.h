#pragma once

#include <QString>

class AppContext;

// A cleanup of the compiler's leftovers as the user sees it (the menu command
// and the runs' ends): a folder that must not be cleaned is refused with its
// reason; with a report, the files are listed for a yes before any is
// deleted, and after the deletion the count is reported with the offer to
// save the list. Talks to the user only through the context's seams. UI thread.
class CleanupCommand
{
public:
    // How many files a preview names before "and N more".
    static constexpr int PreviewLines = 20;
    static const QString QuestionCaption; // "询问?"

    struct Outcome
    {
        bool Refused = false;     // the folder must not be cleaned; the reason was shown
        int Deleted = 0;
        bool ReportShown = false; // the report question was asked
    };

    explicit CleanupCommand(AppContext &ctx);

    // Folder is a Windows path; an empty one does nothing. Prefix goes in
    // front of the report's text.
    Outcome Run(const QString &Folder, bool ShowReport, const QString &Prefix);

    // The question that lists the files before they are deleted.
    static QString PreviewQuestion(const QString &Folder, const QStringList &Files);

private:
    AppContext &m_ctx;
};
