/*
 * Builds the main window in code and ties it to the application context: menus, toolbar, a version
 * and platform row, the compiler log with its problems list, and a project panel that accepts
 * dropped files. WireCommands looks up each command's action by object name and routes it to the
 * project opener, the build session, or the dialog forms given by SetForms. The models push state
 * back through signals: MainState changes run RefreshState, reopen-list changes rebuild their
 * menu, and the build session feeds the log and the status bar. m_tag stages the start: the first
 * show runs FormShow (0 to 1) and the first activation runs FormActivate (1 to 2). The first paint
 * then loads the sounds, or quits at once for a timing run.
 */
#include "app/windows/TMainForm.h"

#include "app/core/AppContext.h"
#include "app/core/AppSettings.h"
#include "app/core/BuildProblemsModel.h"
#include "app/core/BuildSession.h"
#include "app/core/CleanupCommand.h"
#include "app/core/FileDialogs.h"
#include "app/core/LogBatcher.h"
#include "app/core/MainState.h"
#include "app/core/PathParts.h"
#include "app/core/ProjectOpener.h"
#include "app/core/ReopenList.h"
#include "app/core/SoundPlayer.h"
#include "app/core/TextLines.h"
#include "app/windows/FormFont.h"
#include "app/windows/GetFileIcon.h"
#include "app/windows/LogModel.h"
#include "app/windows/LogView.h"
#include "app/windows/ProblemsView.h"
#include "app/windows/Skins.h"
#include "app/windows/TBuildOptionsForm.h"
#include "app/windows/TDialogForm.h"
#include "app/windows/TMenuController.h"
#include "app/windows/TNbGroupForm.h"
#include "app/windows/ToolbarIcons.h"
#include "components/LinkOpener.h"
#include "components/ProgramArtwork.h"
#include "components/TColor.h"
#include "components/TkvAboutDialog.h"
#include "components/TkvDfmFileStorage.h"
#include "components/TkvDirDialog.h"
#include "components/TkvTipDialog.h"
#include "sound/TkvSoundBox.h"
#include "components/TkvDirDialog.h"
#include "components/TkvRecDrag.h"
#include "toolchain/TkvDelphiTools.h"

#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>
#include <cstdio>

namespace {

// The client size is fixed in pixels; the window's own size is this plus the menu bar and the
// status bar.
constexpr int kClientWidth = 508;
constexpr int kClientHeight = 563;

// For start-up measurements: when the first paint was done, on the system's
// monotonic clock, so that the one who started the program can subtract.
void PrintFirstPaintTime()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // Prints the nanoseconds since the steady clock's epoch and flushes them, so a parent process
    // gets the value before the program exits.
    std::printf("first-paint-ns %lld\n", static_cast<long long>(std::chrono::nanoseconds(now).count()));
    std::fflush(stdout);
}

// A caption shown as it is: "&" is no accelerator.
QString plainCaption(const QString &text)
{
    // Each ampersand is doubled: "A&B" becomes "A&&B", which a menu shows as "A&B" with no
    // shortcut.
    return QString(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

TMainForm::TMainForm(AppContext &ctx, QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_ctx(ctx),
      m_menuController(new TMenuController(this)),
      m_dirDialog(new TkvDirDialog(this, ctx.Mapper())),
      m_fileStorage(new TkvDfmFileStorage(this)),
      m_linkOpener(&LinkOpener::desktop()),
      m_opener(new ProjectOpener(ctx, this)),
      m_recDrag(new TkvRecDrag(this)),
      m_quitAfterFirstPaint(qEnvironmentVariable("ZEMBLAR_QUIT_AFTER_FIRST_PAINT") == QLatin1String("1"))
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Zemblar"));
    setFont(FormFont());
    m_dirDialog->setObjectName(QStringLiteral("kvDirDialog"));
    m_dirDialog->SetHandle(this);
    m_fileStorage->setObjectName(QStringLiteral("kvDfmFileStorage"));
    ProgramArtwork::LoadMainFormFiles(*m_fileStorage);

    // The menus come first, because WireCommands later finds their actions by name and asserts
    // that they exist.
    BuildMenus();
    // The client area, toolbar included, is 508 x 563; the menu bar above and
    // the status bar below are added to it, at whatever height the style gives them.
    // Every control is made inside its parent: moving a control into a parent
    // later costs a second pass of the style sheet over it.
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    client->setFixedSize(kClientWidth, kClientHeight);
    setCentralWidget(client);
    auto *layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(BuildToolbar(client));
    layout->addWidget(BuildVersionPanel(client));
    layout->addWidget(BuildLog(client), 1);
    layout->addWidget(BuildProjectPanel(client));
    statusBar()->setSizeGripEnabled(false);
    // The fixed-size constraint on the window's own layout locks the window to the client plus the
    // two bars.
    QMainWindow::layout()->setSizeConstraint(QLayout::SetFixedSize);

    // FormCreate: every menu of the window is drawn by the controller.
    m_menuController->SetMenuItems(true);
    connect(&m_ctx.Main(), &MainState::changed, this, &TMainForm::RefreshState);
    connect(&m_ctx.Reopens(), &ReopenList::changed, this, &TMainForm::RefreshReopenMenu);
    connect(m_opener, &ProjectOpener::logCleared, this, &TMainForm::ClearLog);
    // A file dropped on the bottom panel is opened.
    m_recDrag->setObjectName(QStringLiteral("kvRecDrag"));
    // The drop target is the project panel, so BuildProjectPanel must have run before this line.
    m_recDrag->SetControl(Panel_ProjectFile);
    m_recDrag->SetOnReceiveFile([this](const QString &Filename) { OpenProject(Filename, true); });
    // WireCommands needs the menus and the toolbar made above, and BuildNotices makes the two
    // dialogs that SetLinkOpener later uses.
    WireCommands();
    BuildNotices();
    WireSession();
}

TMainForm::~TMainForm() = default;

void TMainForm::SetForms(TDialogForm *DialogForm, TNbGroupForm *NbGroupForm, TBuildOptionsForm *BuildOptionsForm)
{
    // The forms are kept as plain pointers that the commands dereference, so SetForms must be
    // called before the first command runs.
    m_dialogForm = DialogForm;
    m_nbGroupForm = NbGroupForm;
    m_buildOptionsForm = BuildOptionsForm;
}

QAction *TMainForm::MenuItem(QMenu *menu, const char *name, const QString &caption)
{
    // The caption becomes the action's text; the object name is what WireCommands looks up.
    QAction *item = menu->addAction(caption);
    item->setObjectName(QLatin1String(name));
    return item;
}

void TMainForm::BuildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));
    QMenu *file = bar->addMenu(QStringLiteral(u"文件"));
    file->setObjectName(QStringLiteral("File1"));
    MenuItem(file, "Open1", QStringLiteral(u"打开工程"));
    MenuItem(file, "Save1", QStringLiteral(u"保存工程信息"));
    MenuItem(file, "NbGroup1", QStringLiteral(u"工程组"));
    // The reopen submenu is kept in Reopen1 and filled by RefreshReopenMenu.
    Reopen1 = file->addMenu(QStringLiteral(u"重开工程"));
    Reopen1->setObjectName(QStringLiteral("Reopen1"));
    MenuItem(file, "CloseProject1", QStringLiteral(u"关闭当前工程"));

    QMenu *project = bar->addMenu(QStringLiteral(u"工程"));
    project->setObjectName(QStringLiteral("Project1"));
    MenuItem(project, "Buiil1", QStringLiteral(u"编译"));
    MenuItem(project, "BuildAll1", QStringLiteral(u"编译所有"));
    MenuItem(project, "BuildRun1", QStringLiteral(u"编译运行"));
    MenuItem(project, "Install1", QStringLiteral(u"安装组件"));
    MenuItem(project, "Install", QStringLiteral(u"安装所有组件"));

    QMenu *tools = bar->addMenu(QStringLiteral(u"工具"));
    tools->setObjectName(QStringLiteral("Tools1"));
    MenuItem(tools, "Packages1", QStringLiteral(u"已安装包"));
    MenuItem(tools, "DeleteDcu1", QStringLiteral(u"删除临时文件"));
    MenuItem(tools, "Experts1", QStringLiteral(u"扩展列表"));
    MenuItem(tools, "DelphiReOpen1", QStringLiteral(u"Delphi重开管理"));

    QMenu *settings = bar->addMenu(QStringLiteral(u"设置"));
    settings->setObjectName(QStringLiteral("Settings1"));
    MenuItem(settings, "SeftSettings1", QStringLiteral(u"软件设置"));
    SkinSetting1 = settings->addMenu(QStringLiteral(u"皮肤"));
    SkinSetting1->setObjectName(QStringLiteral("SkinSetting1"));
    // The group makes the skin items exclusive; FillSkinsMenu adds the items to it later.
    m_skinGroup = new QActionGroup(this);
    // The style in use is ticked.
    connect(SkinSetting1, &QMenu::aboutToShow, this, [this] {
        // Before the menu opens, each item is ticked when its stored name equals the current
        // style.
        for (QAction *item : m_skinGroup->actions())
            item->setChecked(item->data().toString() == Skins::Current());
    });

    // Help is an action on the menu bar itself, not a menu.
    QAction *help = bar->addAction(QStringLiteral(u"帮助"));
    help->setObjectName(QStringLiteral("Help1"));
}

QAction *TMainForm::ToolButton(const char *name, int picture, const QString &hint)
{
    // The picture number is cast to ToolbarIcons::Picture, and the callers pass values of that
    // enum.
    QAction *action = Toolbar->addAction(ToolbarIcons::Icon(static_cast<ToolbarIcons::Picture>(picture)), hint);
    // The action gets the name plus "Action" (Btn_Open gives Btn_OpenAction) and the button gets
    // the bare name; WireCommands matches the action names.
    action->setObjectName(QLatin1String(name) + QStringLiteral("Action"));
    action->setToolTip(hint);
    QWidget *button = Toolbar->widgetForAction(action);
    button->setObjectName(QLatin1String(name));
    // The 38 x 38 buttons hold the 32 x 32 icons set on the toolbar.
    button->setFixedSize(38, 38);
    return action;
}

QWidget *TMainForm::BuildToolbar(QWidget *parent)
{
    Toolbar = new QToolBar(parent);
    Toolbar->setObjectName(QStringLiteral("Toolbar"));
    Toolbar->setMovable(false);
    Toolbar->setFloatable(false);
    Toolbar->setIconSize(QSize(32, 32));
    // The toggle action is hidden and the window has no context menu, so the user cannot hide the
    // toolbar.
    Toolbar->toggleViewAction()->setVisible(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    ToolButton("Btn_Open", ToolbarIcons::Open, QStringLiteral(u"打开工程文件,dpr dpk ..."));
    ToolButton("Btn_Save", ToolbarIcons::Save, QStringLiteral(u"保存为 NBR 工程信息文件."));
    Toolbar->addSeparator();
    ToolButton("Btn_BuildOptions", ToolbarIcons::BuildOptions, QStringLiteral(u"Delphi 编译选项."));
    Toolbar->addSeparator();
    ToolButton("Btn_Build", ToolbarIcons::Build, QStringLiteral(u"编译工程."));
    ToolButton("Btn_BuildRun", ToolbarIcons::BuildRun, QStringLiteral(u"编译运行当前工程."));
    Toolbar->addSeparator();
    ToolButton("Btn_Install", ToolbarIcons::Install, QStringLiteral(u"安装当前工程组件包."));
    Toolbar->addSeparator();
    ToolButton("Btn_Settings", ToolbarIcons::Settings, QStringLiteral(u"软件设置 "));
    ToolButton("Btn_About", ToolbarIcons::About, QStringLiteral(u"关于本软件."));
    return Toolbar;
}

QWidget *TMainForm::BuildVersionPanel(QWidget *parent)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("Panel_Ver"));
    panel->setFixedHeight(34);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(4);
    auto *label1 = new QLabel(QStringLiteral(u"Delphi 版本: "), panel);
    label1->setObjectName(QStringLiteral("Label1"));
    CB_DelphiVer = new QComboBox(panel);
    CB_DelphiVer->setObjectName(QStringLiteral("CB_DelphiVer"));
    CB_DelphiVer->setMinimumWidth(150);
    auto *label2 = new QLabel(QStringLiteral(u"编译平台: "), panel);
    label2->setObjectName(QStringLiteral("Label2"));
    Cb_Platform = new QComboBox(panel);
    Cb_Platform->setObjectName(QStringLiteral("Cb_Platform"));
    Cb_Platform->setMinimumWidth(90);
    CK_Debug = new QCheckBox(QStringLiteral(u"调试版"), panel);
    CK_Debug->setObjectName(QStringLiteral("CK_Debug"));
    row->addWidget(label1);
    row->addWidget(CB_DelphiVer);
    row->addSpacing(10);
    row->addWidget(label2);
    row->addWidget(Cb_Platform);
    row->addSpacing(10);
    row->addWidget(CK_Debug);
    row->addStretch(1);
    return panel;
}

QWidget *TMainForm::BuildLog(QWidget *parent)
{
    Gb_DCCOutput = new QGroupBox(QStringLiteral(u"  DCC输出信息"), parent);
    Gb_DCCOutput->setObjectName(QStringLiteral("Gb_DCCOutput"));
    auto *box = new QVBoxLayout(Gb_DCCOutput);
    box->setContentsMargins(6, 14, 6, 6);
    Splitter_DccOutput = new QSplitter(Qt::Vertical, Gb_DCCOutput);
    Splitter_DccOutput->setObjectName(QStringLiteral("Splitter_DccOutput"));
    // Neither pane can be dragged down to zero height.
    Splitter_DccOutput->setChildrenCollapsible(false);
    DccOutput = new LogView(QStringLiteral("DccOutput"), Splitter_DccOutput);
    DccOutput->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    DccOutput->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    DccOutput->setContextMenuPolicy(Qt::CustomContextMenu);
    // The problems view shares the session's problems model, which ClearLog empties together with
    // the log.
    Problems = new ProblemsView(m_ctx, m_ctx.Session().Problems(), Splitter_DccOutput);
    Splitter_DccOutput->addWidget(DccOutput);
    Splitter_DccOutput->addWidget(Problems);
    // The log keeps most of the room; the list shows a few rows.
    Splitter_DccOutput->setStretchFactor(0, 1);
    // The panes start at 290 and 110 pixels, and stretch factor 1 on the log gives it any extra
    // height.
    Splitter_DccOutput->setSizes({290, 110});
    box->addWidget(Splitter_DccOutput);

    PM_DccOutput = new QMenu(this);
    PM_DccOutput->setObjectName(QStringLiteral("PM_DccOutput"));
    const std::pair<const char *, const char16_t *> items[] = {
        {"Copy1", u"复制"}, {"Cut1", u"剪切"}, {"Paste1", u"粘贴"}, {"SelectAll1", u"全选"}, {"SaveAs1", u"另存为"}};
    // Tags run from 5 to 9 in item order: Copy 5, Cut 6, Paste 7, Select all 8, Save as 9,
    // matching the cases in PopMenuEvent.
    int tag = 5;
    for (const auto &[name, caption] : items) {
        QAction *item = MenuItem(PM_DccOutput, name, QString::fromUtf16(caption));
        item->setProperty("Tag", tag);
        connect(item, &QAction::triggered, this, [this, tag] { PopMenuEvent(tag); });
        ++tag;
    }
    connect(DccOutput, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PM_DccOutput->popup(DccOutput->viewport()->mapToGlobal(at)); });
    return Gb_DCCOutput;
}

QWidget *TMainForm::BuildProjectPanel(QWidget *parent)
{
    Panel_ProjectFile = new QWidget(parent);
    Panel_ProjectFile->setObjectName(QStringLiteral("Panel_ProjectFile"));
    // Lets a style sheet paint the background of this plain widget.
    Panel_ProjectFile->setAttribute(Qt::WA_StyledBackground);
    Panel_ProjectFile->setFixedHeight(42);
    auto *row = new QHBoxLayout(Panel_ProjectFile);
    row->setContentsMargins(4, 2, 6, 2);
    FileIcon = new QLabel(Panel_ProjectFile);
    FileIcon->setObjectName(QStringLiteral("FileIcon"));
    FileIcon->setFixedSize(38, 38);
    FileIcon->setAlignment(Qt::AlignCenter);
    ProjectFile = new QLabel(Panel_ProjectFile);
    ProjectFile->setObjectName(QStringLiteral("ProjectFile"));
    QFont bold = FormFont();
    bold.setBold(true);
    ProjectFile->setFont(bold);
    row->addWidget(FileIcon);
    row->addWidget(ProjectFile, 1);
    return Panel_ProjectFile;
}

void TMainForm::WireCommands()
{
    using Handler = std::function<void()>;
    // A menu item and a toolbar action share one handler, so both ways of giving a command act the
    // same.
    const Handler open = [this] { OpenFile(); };
    const Handler save = [this] { m_opener->Save(); };
    const Handler build = [this] { m_ctx.Session().Build(); };
    const Handler buildRun = [this] { m_ctx.Session().BuildAndRun(); };
    const Handler install = [this] { m_ctx.Session().Install(); };
    const Handler buildAll = [this] { RunGroup(false); };
    const Handler installAll = [this] { RunGroup(true); };
    const std::pair<const char *, Handler> commands[] = {
        {"Open1", open},
        {"Btn_OpenAction", open},
        {"Save1", save},
        {"Btn_SaveAction", save},
        {"NbGroup1",
         [this] {
             PlaySound(0);
             m_nbGroupForm->show();
         }},
        {"CloseProject1", [this] { CloseProject1Click(); }},
        {"Buiil1", build},
        {"Btn_BuildAction", build},
        {"BuildAll1", buildAll},
        {"BuildRun1", buildRun},
        {"Btn_BuildRunAction", buildRun},
        {"Install1", install},
        {"Btn_InstallAction", install},
        {"Install", installAll},
        {"Packages1", [this] { ShowDialogPanel(&TDialogForm::ShowPackages); }},
        {"DeleteDcu1", [this] { DeleteDcu1Click(); }},
        {"Experts1", [this] { ShowDialogPanel(&TDialogForm::ShowExperts); }},
        {"DelphiReOpen1", [this] { ShowDialogPanel(&TDialogForm::ShowReopenList); }},
        {"SeftSettings1", [this] { ShowDialogPanel(&TDialogForm::ShowSettings); }},
        {"Btn_SettingsAction", [this] { ShowDialogPanel(&TDialogForm::ShowSettings); }},
        {"Help1", [this] { Help1Click(); }},
        {"Btn_BuildOptionsAction",
         [this] {
             PlaySound(0);
             m_buildOptionsForm->show();
             m_buildOptionsForm->raise();
         }},
        {"Btn_AboutAction", [this] { kvAboutDialog->Show(); }},
    };
    // Each name must match an action made by BuildMenus or BuildToolbar; the assert stops a debug
    // build on a mismatch.
    for (const auto &[name, handler] : commands) {
        QAction *action = findChild<QAction *>(QLatin1String(name));
        Q_ASSERT(action);
        connect(action, &QAction::triggered, this, handler);
    }
    // activated fires only on a user's choice, not on setCurrentIndex, so RefreshState does not
    // feed its own values back into the model.
    connect(CB_DelphiVer, &QComboBox::activated, this, &TMainForm::CB_DelphiVerChange);
    connect(Cb_Platform, &QComboBox::activated, &m_ctx.Main(), &MainState::SetPlatformIndex);
    connect(CK_Debug, &QCheckBox::clicked, &m_ctx.Main(), &MainState::SetDebugChecked);
}

// The notice of installed versions and the about box, with the timer that
// closes the notice.
void TMainForm::BuildNotices()
{
    kvTipDialog = new TkvTipDialog(this);
    kvTipDialog->setObjectName(QStringLiteral("kvTipDialog"));
    kvTipDialog->SetTitle(QStringLiteral("Zemblar"));
    kvTipDialog->SetPosition(PoRightBottom);
    kvTipDialog->SetTitleFontColor(Qt::white);
    kvTipDialog->SetTextFontColor(Qt::white);
    kvTipDialog->SetGradientColorStyle(gcsVertical);
    kvTipDialog->SetGradientColorStrat(TColor::toQColor(0x292929));
    kvTipDialog->SetGradientColorStop(TColor::toQColor(0x4A4A4A));
    kvTipDialog->SetBorderColor(Qt::white);
    kvTipDialog->SetPicture(ProgramArtwork::TipPicture());
    kvTipDialog->SetShowImage(true);
    kvTipDialog->SetAlphaBlendValue(255);
    kvTipDialog->SetOnShow([this](QObject *) { PlaySound(SoundPlayer::Tip); });

    kvAboutDialog = new TkvAboutDialog(this);
    kvAboutDialog->setObjectName(QStringLiteral("kvAboutDialog"));
    kvAboutDialog->SetCaption(QStringLiteral(u"关于..."));
    kvAboutDialog->SetOptions(aoImage | aoWebLink);
    kvAboutDialog->SetImage(ProgramArtwork::AboutPicture());
    kvAboutDialog->SetText({QStringLiteral(u"软件: Zemblar"), QStringLiteral(u"版本: 1.0.0.6"),
                            QStringLiteral(u"作者: Zemblar 开发组"), QStringLiteral(u"邮箱: developers@zemblar.org")});
    kvAboutDialog->SetWidth(200);
    kvAboutDialog->SetHeight(0);
    QFont text(QStringLiteral("Tahoma"));
    text.setPixelSize(11);
    kvAboutDialog->SetTextFont(text);
    kvAboutDialog->SetTextFontColor(TColor::toQColor(0xFFAD5B));
    kvAboutDialog->SetLinkFontColor(TColor::toQColor(0xFF9224));
    kvAboutDialog->SetLinkEnterFontColor(TColor::toQColor(0x8C1AFF));
    kvAboutDialog->SetLinkWeb(m_ctx.Paths().helpPage());
    kvAboutDialog->SetLinkOpener(m_linkOpener);
    kvAboutDialog->SetOnShow([this](QObject *) { PlaySound(SoundPlayer::About); });
    kvAboutDialog->SetOnHide([this](QObject *) {
        // The sound is stopped only if the sound box has loaded, and loading happens after the
        // first paint.
        if (m_ctx.SoundBox().SoundLoaded())
            m_ctx.Sounds().StopSound();
    });

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    // The timer starts at construction, so the tip closes about 8 s after the window is made,
    // however late the tip was shown.
    Timer->setInterval(8000);
    connect(Timer, &QTimer::timeout, this, &TMainForm::TimerTimer);
    Timer->start();
}

void TMainForm::TimerTimer()
{
    kvTipDialog->Close();
    // Stopping the timer makes it fire only once.
    Timer->stop();
}

QString TMainForm::InstalledVersionsNotice(const QStringList &Versions)
{
    QString text = QStringLiteral(u"您已安装的Delphi 版本.\r\n");
    // For {"A", "B"} the text is the heading line, then "A\r\n" and "B\r\n".
    for (const QString &version : Versions)
        text += version + QStringLiteral("\r\n");
    return text;
}

void TMainForm::SetLinkOpener(LinkOpener *Opener)
{
    // Null brings back the desktop opener; both notice dialogs get the same opener, so
    // BuildNotices must have run first.
    m_linkOpener = Opener ? Opener : &LinkOpener::desktop();
    kvAboutDialog->SetLinkOpener(m_linkOpener);
    kvTipDialog->SetLinkOpener(m_linkOpener);
}

void TMainForm::Help1Click()
{
    const QString page = m_ctx.Paths().helpPage();
    // A missing page is reported before the desktop is asked, so the two failures get separate
    // messages, each shown for 8 s.
    if (!QFileInfo(page).isFile())
        statusBar()->showMessage(QStringLiteral("The help page %1 is missing.").arg(page), 8000);
    else if (!m_linkOpener->openTarget(page))
        statusBar()->showMessage(QStringLiteral("The desktop could not open the help page %1.").arg(page), 8000);
}

void TMainForm::DockGroupWindow()
{
    // Only a visible group window is docked, so moving the main window brings it along.
    if (m_nbGroupForm && m_nbGroupForm->isVisible())
        m_nbGroupForm->Dock();
}

void TMainForm::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    DockGroupWindow();
}

void TMainForm::WireSession()
{
    BuildSession &session = m_ctx.Session();
    // Log batches go straight to the view; when a run starts, ClearLog empties the view and the
    // problems list.
    connect(&session.Log(), &LogBatcher::batchReady, DccOutput, &LogView::Append);
    connect(&session, &BuildSession::runStarted, this, &TMainForm::ClearLog);
    // The colours are read from the settings at every compiler run.
    connect(&session, &BuildSession::compileStarted, this,
            [this] { DccOutput->Model().SetColours(LogModel::ReadColours(m_ctx.Settings())); });
    connect(&session, &BuildSession::statusChanged, this, [this](const QString &text) {
        if (text.isEmpty())
            statusBar()->clearMessage();
        else
            statusBar()->showMessage(text);
    });
    connect(&session, &BuildSession::groupProgress, this, [this](int index, int count, const QString &name) {
        // Index 2, count 5 and name X give the message 编译 2/5: X.
        statusBar()->showMessage(QStringLiteral(u"编译 %1/%2: %3").arg(index).arg(count).arg(name));
    });
    connect(&session, &BuildSession::executingChanged, this, &TMainForm::EnterRunState);
}

// An install changes the selected version's package list, which the
// packages panel shows; it waits for the run's end.
void TMainForm::EnterRunState(bool Running)
{
    // Needs the action named Packages1, which BuildMenus makes.
    findChild<QAction *>(QStringLiteral("Packages1"))->setEnabled(!Running);
    if (!Running)
        statusBar()->clearMessage();
}

// The run takes the selected group as it is now: what the user does to the
// tree while it runs changes nothing of it.
void TMainForm::RunGroup(bool Install)
{
    m_ctx.Session().RunGroup(m_nbGroupForm->Controller().SelectedGroup(), Install,
                             m_ctx.Settings().GroupDependencyOrder());
}

void TMainForm::ClearLog()
{
    DccOutput->Clear();
    m_ctx.Session().Problems().Clear();
}

void TMainForm::OpenProject(const QString &Filename, bool AReopen)
{
    m_opener->OpenProject(Filename, AReopen);
}

void TMainForm::OpenFile()
{
    m_opener->OpenFile();
}

void TMainForm::CloseProject1Click()
{
    m_opener->CloseProject();
}

void TMainForm::DeleteDcu1Click()
{
    // The cleanup targets the folder of the current project file, and nothing runs when that
    // folder does not exist.
    const QString folder = ExtractFilePath(m_ctx.Main().ProjectFile());
    if (m_ctx.FolderExists(folder))
        CleanupCommand(m_ctx).Run(folder, true, QString());
}

void TMainForm::ShowDialogPanel(void (TDialogForm::*show)())
{
    // The click sound plays, then the given Show member is called on the dialog form.
    PlaySound(0);
    (m_dialogForm->*show)();
}

void TMainForm::PlaySound(quint8 Index)
{
    m_ctx.PlaySound(Index);
}

void TMainForm::AppendLogLine(const QString &Line)
{
    // One default-kind line is appended as a batch of one.
    DccOutput->Append({LogEntry{Line, LogLineKind::Default, false, std::nullopt}});
}

void TMainForm::CB_DelphiVerChange(int Index)
{
    m_ctx.Main().ChangeVersion(Index);
}

void TMainForm::RefreshState()
{
    const MainState &state = m_ctx.Main();
    // The combo's signals are blocked while it is cleared and refilled, so the rebuild tells no
    // listener anything.
    const QSignalBlocker blockVersions(CB_DelphiVer);
    const QStringList names = state.VersionNames();
    if (CB_DelphiVer->count() != names.size()) {
        CB_DelphiVer->clear();
        CB_DelphiVer->addItems(names);
    }
    CB_DelphiVer->setCurrentIndex(state.VersionIndex());

    const QSignalBlocker blockPlatforms(Cb_Platform);
    QStringList shown;
    for (int i = 0; i < Cb_Platform->count(); ++i)
        shown << Cb_Platform->itemText(i);
    // The platform list is rebuilt only when its texts differ from the model's list.
    if (shown != state.Platforms()) {
        Cb_Platform->clear();
        Cb_Platform->addItems(state.Platforms());
    }
    Cb_Platform->setCurrentIndex(state.PlatformIndex());

    CK_Debug->setChecked(state.DebugChecked());
    CK_Debug->setEnabled(state.DebugEnabled());

    // The icon is fetched only when the project path changes, and it is taken from the host path
    // of the project file.
    if (ProjectFile->text() != state.ProjectFile()) {
        ProjectFile->setText(state.ProjectFile());
        FileIcon->setPixmap(GetFileIcon(m_ctx.HostPath(state.ProjectFile()), SHGFI_LARGEICON));
    }
}

void TMainForm::RefreshReopenMenu()
{
    // The menu is rebuilt from scratch on each change; clear deletes the old actions that the menu
    // owns.
    Reopen1->clear();
    for (const QString &path : m_ctx.Reopens().Items()) {
        QAction *item = Reopen1->addAction(plainCaption(path));
        item->setData(path);
        // The path is captured by value and opened with AReopen false.
        connect(item, &QAction::triggered, this, [this, path] { OpenProject(path, false); });
        m_menuController->SetMenuItem(item);
    }
}

void TMainForm::FillSkinsMenu()
{
    // EnumSkins calls back once for each skin, and each skin gets a checkable item in the
    // exclusive group.
    EnumSkins(
        [this](QObject *, const QString &name) {
            QAction *item = SkinSetting1->addAction(plainCaption(name));
            item->setCheckable(true);
            item->setData(name);
            m_skinGroup->addAction(item);
            connect(item, &QAction::triggered, this, [this, name] { SkinMenuEvent(name); });
            m_menuController->SetMenuItem(item);
        },
        this);
}

void TMainForm::SkinMenuEvent(const QString &Name)
{
    // The group window is hidden during the style change and shown again only if it was showing
    // before.
    const bool groupShowing = m_nbGroupForm && m_nbGroupForm->isVisible();
    if (groupShowing)
        m_nbGroupForm->hide();
    QString error;
    // The skin name is saved only when the skin applied; otherwise its error text is shown.
    if (ApplySkin(Name, &error))
        m_ctx.Settings().SetSkinName(Name);
    else
        m_ctx.Prompts().MessageDlg(error, mtError, mbOKOnly);
    if (groupShowing)
        m_nbGroupForm->show();
}

void TMainForm::FormShow()
{
    // Runs only once: m_tag 0 means the window has not been shown yet.
    if (m_tag != 0)
        return;
    m_tag = 1;
    if (m_ctx.DelphiTools().DelphiToolCount() == 0) {
        // Without any IDE the user gets a warning with a sound, and quitRequested is emitted.
        m_ctx.SoundMessageDlg(QStringLiteral(u"无 Delphi IDE 无法使用该软件."), mtWarning, mbOKOnly);
        emit quitRequested();
    }
    RefreshState();
    m_menuController->SetMenuItems(false);
    // Once the settings are loaded, the first listed version is selected if there is one.
    m_ctx.LoadSettings();
    if (CB_DelphiVer->count() > 0)
        m_ctx.Main().ChangeVersion(0);
    FillSkinsMenu();
}

void TMainForm::FormActivate()
{
    // Only the first activation after FormShow (m_tag 1) does this work; every later activation
    // returns here.
    if (m_tag != 1)
        return;
    m_tag = 2;
    const QString skin = m_ctx.Settings().SkinName();
    QString error;
    // An empty skin name skips applying a style.
    if (!skin.isEmpty() && !ApplySkin(skin, &error)) {
        // As the style's own error would: this activation shows no notice.
        m_ctx.Prompts().MessageDlg(error, mtError, mbOKOnly);
        return;
    }
    // The notice lists the version names as the combo shows them.
    if (CB_DelphiVer->count() > 0) {
        QStringList versions;
        for (int i = 0; i < CB_DelphiVer->count(); ++i)
            versions << CB_DelphiVer->itemText(i);
        kvTipDialog->SetText(InstalledVersionsNotice(versions));
        kvTipDialog->Show();
    }
}

void TMainForm::PopMenuEvent(int Tag)
{
    switch (Tag) {
    case 5: DccOutput->Copy(); break;
    case 6: DccOutput->Cut(); break;
    case 7: DccOutput->Paste(); break;
    case 8: DccOutput->selectAll(); break;
    case 9: {
        FileDialogRequest request;
        request.Filter = QStringLiteral("{ TEXT FILE }|*.txt");
        request.DefaultExt = QStringLiteral("*.txt");
        // The check comes before the save dialog, so an empty log gives an error box and no file
        // prompt.
        if (DccOutput->IsEmpty()) {
            m_ctx.SoundMessageDlg(QStringLiteral(u"无可保存内容."), mtError, mbOKOnly);
            break;
        }
        const QString file = m_ctx.Dialogs().SaveFile(request);
        // An empty name means the dialog was cancelled, and nothing is written.
        if (file.isEmpty())
            break;
        QString error;
        if (!WriteTextLines(file, DccOutput->Model().Lines(), &error))
            m_ctx.SoundMessageDlg(error, mtError, mbOKOnly);
        break;
    }
    default: break;
    }
}

void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Only the first show centres the window and runs FormShow.
    if (m_tag != 0)
        return;
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - frameGeometry().center() + pos());
    FormShow();
    // Without a window manager no activation may come; the first activation
    // then runs right after the first show.
    QTimer::singleShot(0, this, &TMainForm::FormActivate);
}

bool TMainForm::event(QEvent *event)
{
    // The base handles the event first, the start-up hooks run after it, and the base's result is
    // returned.
    const bool handled = QMainWindow::event(event);
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    else if (event->type() == QEvent::Paint && !m_painted)
        FirstPaint();
    return handled;
}

// The window is on screen: now the sounds are loaded (the slowest step of the
// start, which need not hold up the window) and the versions that could not
// be read are reported. For a start-up measurement the program quits here.
void TMainForm::FirstPaint()
{
    // The flag is set first, so later paint events skip FirstPaint.
    m_painted = true;
    if (m_quitAfterFirstPaint) {
        // Closed as the user would close it, so the settings are saved too.
        QTimer::singleShot(0, this, [this] {
            PrintFirstPaintTime();
            close();
        });
        return;
    }
    // A zero timer lets the first paint complete before the slow loading, and startupFinished is
    // emitted after both steps.
    QTimer::singleShot(0, this, [this] {
        m_ctx.LoadSounds();
        m_ctx.ReportToolErrors();
        emit startupFinished();
    });
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    // Groups changed since they were loaded or saved: the user decides.
    if (m_nbGroupForm && !m_nbGroupForm->Controller().CloseQuery()) {
        event->ignore();
        return;
    }
    // The settings are saved only once the close goes ahead, and then the quit is requested.
    m_ctx.SaveSettings();
    event->accept();
    emit quitRequested();
}
