#pragma once

#include "app/core/FileDialogs.h"

// The file dialogs of the command line: the file to open is the one the
// command names (a package or expert to add), set before the command runs;
// nothing is ever saved through a dialog.
class ConsoleFileDialogs : public FileDialogs
{
public:
    // A host path; empty answers every open dialog as cancelled.
    void SetFileToOpen(const QString &Path) { m_fileToOpen = Path; }

    QString OpenFile(const FileDialogRequest &) override { return m_fileToOpen; }
    QStringList OpenFiles(const FileDialogRequest &) override
    {
        return m_fileToOpen.isEmpty() ? QStringList() : QStringList{m_fileToOpen};
    }
    QString SaveFile(const FileDialogRequest &) override { return QString(); }

private:
    QString m_fileToOpen;
};
