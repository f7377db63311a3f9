#pragma once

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

    TMainForm *MainForm;
    TDialogForm *DialogForm;
    TNbGroupForm *NbGroupForm;
    TBuildOptionsForm *BuildOptionsForm;

private:
    std::unique_ptr<TMainForm> m_mainForm;
};
