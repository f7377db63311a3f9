/*
 * Keeps the main window's version, platform, debug and project state and applies a version change
 * to the shared build options. ChangeVersion does the full change. It picks platforms and debug
 * availability from the tool's version, builds the compiler options from the settings and resets
 * the platform. It then refills folders and search paths unless a project-info file is open, sets
 * the caption and emits changed. SelectVersion and SelectProjectVersion only move the selection,
 * and setters emit changed only when a value actually changes.
 */
#include "app/core/MainState.h"

#include "app/core/AppContext.h"
#include "app/core/AppSettings.h"
#include "app/core/BuildOptions.h"
#include "toolchain/TkvDelphiTools.h"

const QStringList MainState::AllPlatforms{QStringLiteral("Win32Bit"), QStringLiteral("Win64Bit"), QStringLiteral("OSX")};
const QString MainState::DefaultDccOption = QStringLiteral("-I -M -Q");
const QString MainState::ScopeNamesOption = QStringLiteral("-NSSystem;System.Win;WinAPI;Vcl;Vcl.Samples;Vcl.Imaging;Data;Soap");

MainState::MainState(AppContext &ctx, QObject *parent) : QObject(parent), m_ctx(ctx) {}

QStringList MainState::VersionNames() const
{
    QStringList names;
    const TkvDelphiTools &tools = m_ctx.DelphiTools();
    for (int i = 0; i < tools.DelphiToolCount(); ++i)
        names << tools.DelphiTools(i)->VersionName();
    return names;
}

TkvDelphiTool *MainState::SelectedTool() const
{
    const TkvDelphiTools &tools = m_ctx.DelphiTools();
    // An index of -1 or one past the installed count gives null.
    return m_versionIndex >= 0 && m_versionIndex < tools.DelphiToolCount() ? tools.DelphiTools(m_versionIndex) : nullptr;
}

bool MainState::OffersAllPlatforms(const TkvDelphiTool &tool)
{
    // Only versions from XE2 through XE5 inclusive offer all three platforms and the debug box.
    return tool.Version() >= DelphiXE2 && tool.Version() <= DelphiXE5;
}

void MainState::ChangeVersion(int Index)
{
    // The index is stored even when it names no tool; everything else then stays unchanged and no
    // changed is emitted.
    m_versionIndex = Index;
    const TkvDelphiTool *tool = SelectedTool();
    if (!tool)
        return;
    const AppSettings &settings = m_ctx.Settings();
    BuildOptions &build = m_ctx.Build();

    // The settings' options count as empty when they join to nothing (no entries or only empty
    // ones); the single default option is used then.
    QStringList options = settings.DefaultDccOptions().join(QLatin1Char('\n')).isEmpty() ? QStringList{DefaultDccOption}
                                                                                 : settings.DefaultDccOptions();
    const bool all = OffersAllPlatforms(*tool);
    if (all) {
        m_platforms = AllPlatforms;
        m_debugEnabled = true;
        // Scope names are added only for versions offering all platforms, and only when their
        // settings box is checked.
        if (settings.FlagChecked(AppSettings::AddScopeNames))
            options << ScopeNamesOption;
    } else {
        // Other versions offer only Win32Bit, and their debug box is unchecked and disabled.
        m_platforms = QStringList{AllPlatforms.first()};
        m_debugChecked = false;
        m_debugEnabled = false;
    }
    build.SetDccOptions(options);
    build.SetOtherPlatformsEnabled(all);
    m_platformIndex = 0;
    // With a project-info file open, the folders it set are kept.
    if (!m_isNbr)
        FillPaths(*tool);
    build.SetCaption(tool->VersionName() + QStringLiteral(" 的编译选项"));
    emit changed();
}

// A saved folder when its box is checked and it still exists; otherwise empty.
QString MainState::SavedFolder(int outputTag) const
{
    const AppSettings &settings = m_ctx.Settings();
    if (!settings.FlagChecked(AppSettings::SavedPathFlag(outputTag)))
        return QString();
    const QString folder = settings.SavedPath(outputTag);
    // A checked box whose folder no longer exists also gives empty.
    return m_ctx.FolderExists(folder) ? folder : QString();
}

void MainState::FillPaths(const TkvDelphiTool &tool)
{
    BuildOptions &build = m_ctx.Build();
    const AppSettings &settings = m_ctx.Settings();
    const QString bpl = SavedFolder(BuildOptions::Bplout);
    // A saved folder wins over the tool's own BPL and DCP output; the DCU and output folders have
    // no tool fallback and may stay empty.
    build.SetFieldText(BuildOptions::Bplout, bpl.isEmpty() ? tool.BplOutput() : bpl);
    const QString dcp = SavedFolder(BuildOptions::DCPOut);
    build.SetFieldText(BuildOptions::DCPOut, dcp.isEmpty() ? tool.DcpOutput() : dcp);
    build.SetSearchPath(0, settings.DefaultSearchPath(0));
    // Search paths 1 and 2 are set only for versions offering more platforms; otherwise they keep
    // their previous values.
    if (OffersAllPlatforms(tool)) {
        build.SetSearchPath(1, settings.DefaultSearchPath(1));
        build.SetSearchPath(2, settings.DefaultSearchPath(2));
    }
    build.SetFieldText(BuildOptions::DCUOut, SavedFolder(BuildOptions::DCUOut));
    build.SetFieldText(BuildOptions::Output, SavedFolder(BuildOptions::Output));
}

void MainState::SelectVersion(int Index)
{
    if (Index == m_versionIndex)
        return;
    m_versionIndex = Index;
    emit changed();
}

void MainState::SelectProjectVersion(int Index, int PlatformIndex)
{
    m_versionIndex = Index;
    // With no tool, the platform list from before is kept.
    if (const TkvDelphiTool *tool = SelectedTool())
        m_platforms = OffersAllPlatforms(*tool) ? AllPlatforms : QStringList{AllPlatforms.first()};
    // An out-of-range platform, e.g. 2 for a version offering only Win32Bit, selects 0.
    m_platformIndex = PlatformIndex >= 0 && PlatformIndex < m_platforms.size() ? PlatformIndex : 0;
    emit changed();
}

void MainState::SetPlatformIndex(int Index)
{
    if (Index == m_platformIndex || Index < 0 || Index >= m_platforms.size())
        return;
    m_platformIndex = Index;
    emit changed();
}

void MainState::SetDebugChecked(bool Checked)
{
    // While the box is disabled, checking it is ignored.
    if (Checked == m_debugChecked || !m_debugEnabled)
        return;
    m_debugChecked = Checked;
    emit changed();
}

void MainState::SetDebugEnabled(bool Enabled)
{
    // Returns early only when nothing would change: the same enabled state and, when disabling,
    // the box already unchecked.
    if (Enabled == m_debugEnabled && (Enabled || !m_debugChecked))
        return;
    m_debugEnabled = Enabled;
    if (!Enabled)
        m_debugChecked = false;
    emit changed();
}

void MainState::SetProjectFile(const QString &Path)
{
    if (Path == m_projectFile)
        return;
    m_projectFile = Path;
    emit changed();
}
