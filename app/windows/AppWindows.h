#pragma once

#include "app/core/CommandLineFiles.h"

#include <memory>

class AppContext;
class TBuildOptionsForm;
class TDialogForm;
class TMainForm;
class TNbGroupForm;

// The program's four windows, each made once for the whole run in this order:
// the main window, the management dialog, the group window, the build options
// dialog. The other three belong to the main window.
class AppWindows
{
public:
    explicit AppWindows(AppContext &ctx);
    ~AppWindows();

    // Files from the command line, each handed to the drop receiver of its
    // window as if it had been dropped there (a group file shows the group
    // window first). Missing files are reported, one box for all.
    void ReceiveFiles(const QList<CommandLineFiles::File> &Files, const QStringList &Missing);

    TMainForm *MainForm;
    TDialogForm *DialogForm;
    TNbGroupForm *NbGroupForm;
    TBuildOptionsForm *BuildOptionsForm;

private:
    AppContext &m_ctx;
    std::unique_ptr<TMainForm> m_mainForm;
};
