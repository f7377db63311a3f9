#pragma once

#include <QString>
#include <QStringList>

// What a file dialog is asked to show. Filter is in the program's own form:
// pairs of description and patterns joined by '|', patterns separated by ';'
// ("( DPR FILE )|*.dpr|( DPK FILE )|*.dpk"). Folders and file names are host paths.
struct FileDialogRequest
{
    QString Filter;
    QString InitialDir;
    QString FileName;
    // Added when the user types a name without one; "txt", ".txt" and "*.txt" mean the same.
    QString DefaultExt;
    QString Title;
};

// The open and save dialogs, as a seam: the windows show Qt's dialogs, tests
// script the answers. Results are host paths; an empty result (or list) means
// the user cancelled.
class FileDialogs
{
public:
    virtual ~FileDialogs() = default;

    virtual QString OpenFile(const FileDialogRequest &Request) = 0;
    virtual QStringList OpenFiles(const FileDialogRequest &Request) = 0;
    virtual QString SaveFile(const FileDialogRequest &Request) = 0;

    // The filter in Qt's form ("( DPR FILE ) (*.dpr);;..."). Patterns match
    // without regard to case, as they do on Windows, so "*.NBR" also finds a.nbr.
    static QString QtFilter(const QString &Filter);
    // The default extension without "*" and ".": "*.txt" -> "txt".
    static QString Suffix(const QString &DefaultExt);
};
