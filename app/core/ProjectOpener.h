#pragma once

#include "app/core/FileDialogs.h"
#include "app/core/ProjectInfoFields.h"
#include "toolchain/DelphiVersionTable.h"

#include <QObject>
#include <QString>

class AppContext;

// Opening, saving and closing the main window's project: a program (.dpr), a
// package (.dpk), or a project-info file (.NBR) that names one together with
// its build options. Paths the user picks or drops are host paths and become
// the prefix's Windows paths here; everything stored is a Windows path.
// Talks to the user through the context's seams. UI thread.
class ProjectOpener : public QObject
{
    Q_OBJECT

public:
    explicit ProjectOpener(AppContext &ctx, QObject *parent = nullptr);

    // The open dialog's request (the group window asks it for several files).
    FileDialogRequest OpenRequest() const;

    // The open dialog of the main window: opens the chosen file.
    void OpenFile();
    // Opens a project or project-info file; a missing file does nothing.
    // AReopen puts an opened project-info file into the reopen menu.
    void OpenProject(const QString &Filename, bool AReopen);
    // The save command: into the open project-info file, else through the
    // save dialog (the next save asks again), else the error that no project is open.
    void Save();
    // Writes the window's values to a project-info file (a Windows path) and
    // lists it in the reopen menu. False, with the reason shown, when nothing was written.
    bool SaveProjectInfo(const QString &Path);
    void CloseProject();

    // The first version index whose tool is Version, -1 when none is.
    int FindVersionIndex(TDelphiVersion Version) const;
    // What a project-info file of the window would hold now.
    ProjectInfoFields Fields() const;

signals:
    // Opening or closing a project empties the log.
    void logCleared();

private:
    void ApplyProjectInfo(const ProjectInfoFields &Info);

    AppContext &m_ctx;
};
