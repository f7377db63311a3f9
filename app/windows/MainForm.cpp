/*
 * The main window lists each Delphi version found by TkvDelphiTools with its bin directory,
 * filling itself from the constructor. It reports the count and the Wine prefix in the status bar.
 */
#include "app/windows/MainForm.h"

#include "platform/WinePrefix.h"
#include "toolchain/TkvDelphiTools.h"

#include <QListWidget>
#include <QStatusBar>

TMainForm::TMainForm(QWidget *parent)
    : QMainWindow(parent), kvDelphiTools(std::make_unique<TkvDelphiTools>()), FVersionList(new QListWidget(this))
{
    setWindowTitle(QStringLiteral("Zemblar"));
    resize(900, 600);
    setCentralWidget(FVersionList);
    ListVersions();
}

TMainForm::~TMainForm() = default;

void TMainForm::ListVersions()
{
    for (int i = 0; i < kvDelphiTools->DelphiToolCount(); ++i) {
        const TkvDelphiTool *tool = kvDelphiTools->DelphiTools(i);
        FVersionList->addItem(QStringLiteral("%1  —  %2").arg(tool->VersionName(), tool->BinDir()));
    }
    // Versions that could not be read are listed with the reason.
    kvDelphiTools->SetOnCreateError([this](TDelphiVersion, const QString &VersionName, std::int32_t, const QString &ErrorInfo) {
        FVersionList->addItem(QStringLiteral("%1  —  %2").arg(VersionName, ErrorInfo));
    });
    // Loaded runs after the error handler is in place, so any error it reports reaches the list.
    kvDelphiTools->Loaded();
    // %n chooses the singular or plural form from the count; %1 is the prefix path.
    statusBar()->showMessage(tr("%n Delphi version(s) found in %1", nullptr, kvDelphiTools->DelphiToolCount())
                                 .arg(WinePrefix::path()));
}
