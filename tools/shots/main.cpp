// zemblar-shots: saves pictures of the program's windows on the current Wine
// prefix, one set per style, so that a developer can look at them.
//
//   zemblar-shots <folder> [style ...]     (default: every style)
//
// Per style: the main window (with the log and problems list of a failed
// compile), the log's group box alone, its skins menu, the build options
// dialog, and the management dialog's panels: settings, search-path editor,
// packages, experts and reopen lists (of the first IDE version), and the box a
// registry change shows while it waits for Wine; the group window docked
// beside the main window, the screen with the notice of installed versions
// and the popup in each of its four grounds,
// and the about box. Runs with any Qt platform (offscreen, or xcb under
// xvfb-run).

#include "app/core/AppContext.h"
#include "app/core/BuildOptions.h"
#include "app/core/BuildSession.h"
#include "app/core/LogBatcher.h"
#include "app/core/NbGroup.h"
#include "app/core/NbGroupController.h"
#include "app/core/RegistryChanges.h"
#include "app/windows/AppWindows.h"
#include "app/windows/Skins.h"
#include "app/windows/TBuildOptionsForm.h"
#include "app/windows/TDialogForm.h"
#include "app/windows/TMainForm.h"
#include "app/windows/TNbGroupForm.h"
#include "components/TkvAboutDialog.h"
#include "components/TkvTipDialog.h"
#include "app/windows/WidgetFileDialogs.h"
#include "toolchain/TkvDelphiTools.h"

#include <QApplication>
#include <QDialog>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QTreeView>
#include <QDir>
#include <QGroupBox>
#include <QMenu>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <utility>

namespace {

// Boxes would wait for a click nobody makes: they are printed and answered.
class PrintingPrompter : public Prompter
{
public:
    int MessageDlg(const QString &Msg, TMsgDlgType, TMsgDlgButtons Buttons) override
    {
        std::fprintf(stderr, "box: %s\n", qPrintable(Msg));
        return (Buttons & mbOK) ? mrOk : mrNo;
    }
    bool Question(const QString &, const QString &Text) override
    {
        std::fprintf(stderr, "question: %s\n", qPrintable(Text));
        return false;
    }
    bool InputQuery(const QString &, const QString &, QString &) override { return false; }
    std::optional<int> ChooseColor(int) override { return std::nullopt; }
};

void settle()
{
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
}

bool savePixmap(const QPixmap &pixmap, const QString &folder, const QString &style, const QString &what)
{
    QString name = style;
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    const QString file = QStringLiteral("%1/%2-%3.png").arg(folder, name, what);
    const bool ok = pixmap.save(file);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(file));
    return ok;
}

bool save(QWidget *widget, const QString &folder, const QString &style, const QString &what)
{
    settle();
    return savePixmap(widget->grab(), folder, style, what);
}

// The main window and the group window where they stand, on one picture.
bool saveDocked(QWidget *main, QWidget *group, const QString &folder, const QString &style)
{
    settle();
    const QRect all = main->frameGeometry().united(group->frameGeometry());
    QPixmap canvas(all.size());
    canvas.fill(Qt::darkGray);
    QPainter painter(&canvas);
    for (QWidget *window : {main, group})
        painter.drawPixmap(window->geometry().topLeft() - all.topLeft(), window->grab());
    painter.end();
    return savePixmap(canvas, folder, style, QStringLiteral("group-docked"));
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zemblar"));
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "Usage: zemblar-shots <folder> [style ...]\n");
        return 2;
    }
    const QString folder = args.first();
    QDir().mkpath(folder);
    const QStringList styles = args.size() > 1 ? args.mid(1) : Skins::Names();

    // A program folder of its own, so the user's Config.ini is not touched.
    QTemporaryDir programDir;
    AppContext ctx(AppPaths(programDir.path()), std::make_unique<PrintingPrompter>(),
                   std::make_unique<WidgetFileDialogs>());
    ApplySkin(QStringLiteral("Carbon"));
    AppWindows windows(ctx);
    windows.MainForm->show();
    windows.MainForm->FormActivate();
    // Selecting the group closes the open project, which empties the log: first.
    // Two groups of the demo projects, the first selected.
    NbGroupModel &groups = windows.NbGroupForm->Controller().Model();
    NbGroup demo{TNbGroupNode::Group(QStringLiteral(u"演示工程")), {}};
    for (const char *member : {"C:\\Projects\\DemoApp\\DemoApp.dpr", "C:\\Projects\\BrokenApp\\BrokenApp.dpr",
                               "C:\\Projects\\DemoTools\\DemoTools.dpk"})
        demo.Members << TNbGroupNode::Member(QLatin1String(member));
    const NbGroupModel::NodeId first = groups.AppendGroup(demo);
    groups.AppendGroup(NbGroup{TNbGroupNode::Group(QStringLiteral("Components")),
                               {TNbGroupNode::Member(QStringLiteral("C:\\Projects\\DemoTools\\DemoTools.dpk"))}});
    windows.MainForm->move(20, 20);
    windows.NbGroupForm->show();
    windows.NbGroupForm->GroupTree->expandAll();
    windows.NbGroupForm->GroupTree->setCurrentIndex(groups.IndexOf(first));
    // A failed compile's lines, through the log's own way in: coloured and listed.
    LogBatcher &log = ctx.Session().Log();
    log.StartRun();
    for (const char *line : {"Embarcadero Delphi for Win32 compiler version 23.0",
                             "Copyright (c) 1983,2011 Embarcadero Technologies, Inc.", "Greeting.pas(12)",
                             "Greeting.pas(18) Hint: H2164 Variable 'Count' is declared but never used in 'MakeGreeting'",
                             "Tally.pas(31) Warning: W1036 Variable 'Largest' might not have been initialized",
                             "Tally.pas(40) Warning: W1000 Symbol 'FileAge' is deprecated",
                             "Reports.pas(25) Error: E2003 Undeclared identifier: 'Summary'",
                             "Reports.pas(27) Error: E2029 ';' expected but '.' found",
                             "DemoApp.dpr(9) Fatal: F2063 Could not compile used unit 'Reports.pas'"})
        log.Append(QLatin1String(line));
    log.flush();
    ctx.Build().SetSearchPath(0, QStringLiteral("C:\\Projects\\Lib;$(BDS)\\lib;C:\\Components\\Source"));


    bool ok = true;
    for (const QString &style : styles) {
        QString error;
        if (!ApplySkin(style, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            ok = false;
            continue;
        }
        ok &= save(windows.MainForm, folder, style, QStringLiteral("main"));
        ok &= save(windows.MainForm->Gb_DCCOutput, folder, style, QStringLiteral("build-log"));
        QMenu *skins = windows.MainForm->SkinSetting1;
        skins->popup(windows.MainForm->mapToGlobal(QPoint(60, 40)));
        ok &= save(skins, folder, style, QStringLiteral("skins-menu"));
        skins->hide();

        windows.BuildOptionsForm->show();
        ok &= save(windows.BuildOptionsForm, folder, style, QStringLiteral("build-options"));
        windows.BuildOptionsForm->hide();

        windows.DialogForm->SetRunModal([&](TDialogForm &form) {
            form.show();
            ok &= save(&form, folder, style, form.VisiblePanel()->objectName());
            form.hide();
            return 0;
        });
        windows.DialogForm->ShowSettings();
        windows.DialogForm->ShowSearchPathEditor(0);
        windows.DialogForm->ShowPackages();
        windows.DialogForm->ShowExperts();
        windows.DialogForm->ShowReopenList();

        // The box a registry change shows while it waits for Wine to end.
        windows.DialogForm->SetRunModal([&](TDialogForm &form) {
            form.show();
            emit ctx.Changes().busyChanged(true);
            emit ctx.Changes().status(QStringLiteral("Waiting for Wine to finish in prefix %1 before changing its registry...")
                                          .arg(ctx.DelphiTools().Host()->prefixPath()));
            ok &= save(form.WaitBox(), folder, style, QStringLiteral("wait-for-wine"));
            emit ctx.Changes().status(QString());
            emit ctx.Changes().busyChanged(false);
            form.hide();
            return 0;
        });
        windows.DialogForm->ShowPackages();

        windows.NbGroupForm->show();
        ok &= saveDocked(windows.MainForm, windows.NbGroupForm, folder, style);

        // The notice of installed versions, at the bottom right of the screen.
        TkvTipDialog &tip = *windows.MainForm->kvTipDialog;
        tip.SetText(TMainForm::InstalledVersionsNotice({QStringLiteral("Delphi 7"), QStringLiteral("Delphi XE2")}));
        tip.Show();
        settle();
        ok &= savePixmap(windows.MainForm->screen()->grabWindow(0), folder, style, QStringLiteral("notice-screen"));
        ok &= save(tip.TipForm(), folder, style, QStringLiteral("notice"));
        tip.Close();
        // The same popup in each way of painting its ground.
        const TkvGradientColorStyle mainStyle = tip.GradientColorStyle();
        const std::pair<TkvGradientColorStyle, const char *> grounds[] = {
            {gcsVertical, "vertical"}, {gcsHorizontal, "horizontal"}, {gcsElliptic, "elliptic"}, {gcsDefault, "plain"}};
        for (const auto &[ground, name] : grounds) {
            tip.SetGradientColorStyle(ground);
            tip.Show();
            settle();
            ok &= save(tip.TipForm(), folder, style, QStringLiteral("tip-") + QLatin1String(name));
            tip.Close();
        }
        tip.SetGradientColorStyle(mainStyle);

        TkvAboutDialog &about = *windows.MainForm->kvAboutDialog;
        QTimer::singleShot(0, [&] {
            ok &= save(about.Form(), folder, style, QStringLiteral("about"));
            about.Form()->reject();
        });
        about.Show();
    }
    return ok ? 0 : 1;
}
