#pragma once

#include <QMainWindow>

class AppContext;
class LinkOpener;
class LogView;
class ProblemsView;
class ProjectOpener;
class QAction;
class QActionGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QSplitter;
class QToolBar;
class QTimer;
class QToolButton;
class TBuildOptionsForm;
class TDialogForm;
class TMenuController;
class TNbGroupForm;
class TkvAboutDialog;
class TkvDfmFileStorage;
class TkvDirDialog;
class TkvTipDialog;
class TkvRecDrag;

// The main window: the version and platform choice, the compiler's log, the
// open project, and every command of the program in its menus and toolbar.
// What it decides lives in AppContext (MainState, BuildOptions, AppSettings,
// ReopenList); the window shows those and passes the user's choices on.
//
// Start-up runs in stages kept in Tag: 0 created, 1 after the first show
// (versions listed, settings loaded, styles listed), 2 after the first
// activation (saved style applied, installed versions noticed). The sounds
// load right after the first paint.
// With ZEMBLAR_QUIT_AFTER_FIRST_PAINT=1 in the environment the program prints
// "first-paint-ns <steady clock>" right after the window's first paint and
// closes the window, which saves the settings and ends the program.
class TMainForm : public QMainWindow
{
    Q_OBJECT

public:
    explicit TMainForm(AppContext &ctx, QWidget *parent = nullptr);
    ~TMainForm() override;

    // The other windows, created after this one.
    void SetForms(TDialogForm *DialogForm, TNbGroupForm *NbGroupForm, TBuildOptionsForm *BuildOptionsForm);

    int Tag() const { return m_tag; }
    void FormShow();
    void FormActivate();
    void PlaySound(quint8 Index);
    TkvDirDialog &kvDirDialog() { return *m_dirDialog; }
    TMenuController &MenuController() { return *m_menuController; }
    // The files the window carries: "Group.ico", the group window's group icon.
    TkvDfmFileStorage &kvDfmFileStorage() { return *m_fileStorage; }
    // Where the help page and the about box's link open; the desktop unless
    // set (tests record instead). Not owned.
    void SetLinkOpener(LinkOpener *Opener);
    // 帮助: the help page shipped with the program (see AppPaths::helpPage).
    void Help1Click();
    // Keeps the group window 5 pixels right of this window, when it shows.
    void DockGroupWindow();
    // Closes the notice of installed versions; the timer does it 8 s after
    // the window was made, once.
    void TimerTimer();
    // The notice's text: a heading line, then one line per version.
    static QString InstalledVersionsNotice(const QStringList &Versions);
    // A line of the program's own in the log, in the default colour.
    void AppendLogLine(const QString &Line);
    // Opening and closing projects (see ProjectOpener); the group window calls these.
    void OpenProject(const QString &Filename, bool AReopen);
    void OpenFile();
    void CloseProject1Click();
    // 工具 › 删除临时文件: the open project's folder, with the report.
    void DeleteDcu1Click();
    // 编译所有 / 安装所有组件: the group selected in the group window.
    void RunGroup(bool Install);
    // The context menu's commands by Tag: 5 copy, 6 cut, 7 paste, 8 select all, 9 save as.
    void PopMenuEvent(int Tag);

    QToolBar *Toolbar;
    QComboBox *CB_DelphiVer;
    QComboBox *Cb_Platform;
    QCheckBox *CK_Debug;
    QGroupBox *Gb_DCCOutput;
    // The log above the problems list, inside Gb_DCCOutput.
    QSplitter *Splitter_DccOutput;
    LogView *DccOutput;
    ProblemsView *Problems;
    QWidget *Panel_ProjectFile;
    QLabel *FileIcon;
    QLabel *ProjectFile;
    QMenu *Reopen1;
    QMenu *SkinSetting1;
    QMenu *PM_DccOutput;
    TkvTipDialog *kvTipDialog;
    TkvAboutDialog *kvAboutDialog;
    QTimer *Timer;

signals:
    // No IDE is installed, or the window was closed: the program should end.
    void quitRequested();
    // The start is done: the window painted, the sounds loaded and the versions
    // that could not be read reported (and their boxes closed).
    void startupFinished();

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void BuildMenus();
    QAction *MenuItem(QMenu *menu, const char *name, const QString &caption);
    QWidget *BuildToolbar(QWidget *parent);
    QAction *ToolButton(const char *name, int picture, const QString &hint);
    QWidget *BuildVersionPanel(QWidget *parent);
    QWidget *BuildLog(QWidget *parent);
    QWidget *BuildProjectPanel(QWidget *parent);
    void WireCommands();

    void CB_DelphiVerChange(int Index);
    void RefreshState();
    void RefreshReopenMenu();
    void FillSkinsMenu();
    void SkinMenuEvent(const QString &Name);
    void ShowDialogPanel(void (TDialogForm::*show)());
    void FirstPaint();
    void BuildNotices();
    void WireSession();
    void ClearLog();
    // While a run is on, the commands that read what an install changes wait.
    void EnterRunState(bool Running);

    AppContext &m_ctx;
    TMenuController *m_menuController;
    TkvDirDialog *m_dirDialog;
    TkvDfmFileStorage *m_fileStorage;
    LinkOpener *m_linkOpener;
    ProjectOpener *m_opener;
    TkvRecDrag *m_recDrag;
    TDialogForm *m_dialogForm = nullptr;
    TNbGroupForm *m_nbGroupForm = nullptr;
    TBuildOptionsForm *m_buildOptionsForm = nullptr;
    QActionGroup *m_skinGroup = nullptr;
    int m_tag = 0;
    bool m_painted = false;
    bool m_quitAfterFirstPaint = false;
};
