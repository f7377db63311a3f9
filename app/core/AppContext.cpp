/*
 * Builds and owns the program-wide objects and hands the context itself to the models that call
 * back into it. The build session is created lazily and torn down first. The path helpers send
 * drive-letter paths through the Wine mapper and everything else to the host file system. The
 * settings, sound-loading and tool-error helpers report through SoundMessageDlg, which plays the
 * sound of the message's type before the prompter shows it.
 */
#include "app/core/AppContext.h"

#include "app/core/AppSettings.h"
#include "app/core/BuildOptions.h"
#include "app/core/BuildSession.h"
#include "app/core/FileDialogs.h"
#include "app/core/MainState.h"
#include "app/core/RegistryChanges.h"
#include "app/core/ReopenList.h"
#include "app/core/SearchPathEditor.h"
#include "app/core/SettingsStore.h"
#include "app/core/SoundBoxPlayer.h"
#include "sound/TkvSoundBox.h"
#include "storage/TkvIniFile.h"
#include "toolchain/TkvDelphiTools.h"

#include <QFileInfo>

#include <exception>

namespace {

quint8 soundOfType(TMsgDlgType type)
{
    switch (type) {
    case mtWarning:
        return SoundPlayer::Warning;
    case mtError:
        return SoundPlayer::Error;
    default:
        return SoundPlayer::Success;
    }
}

} // namespace

// Members are built in declaration order, so m_configIni exists before AppSettings and ReopenList
// take it, and m_soundBox exists before SoundBoxPlayer wraps it.
AppContext::AppContext(const AppPaths &paths, std::unique_ptr<Prompter> prompter, std::unique_ptr<FileDialogs> dialogs,
                       const WinePathMapper &mapper)
    : m_paths(paths),
      m_mapper(mapper),
      m_prompter(std::move(prompter)),
      m_dialogs(std::move(dialogs)),
      m_configIni(std::make_unique<TkvIniFile>()),
      m_delphiTools(std::make_unique<TkvDelphiTools>(m_mapper)),
      m_soundBox(std::make_unique<TkvSoundBox>()),
      m_sound(std::make_unique<SoundBoxPlayer>(*m_soundBox)),
      m_settings(std::make_unique<AppSettings>(*m_configIni)),
      m_build(std::make_unique<BuildOptions>()),
      m_reopens(std::make_unique<ReopenList>(*m_configIni)),
      m_main(std::make_unique<MainState>(*this)),
      m_pathEditor(std::make_unique<SearchPathEditor>(*this)),
      m_settingsStore(std::make_unique<SettingsStore>(*this)),
      m_changes(std::make_unique<RegistryChanges>(*this))
{
}

AppContext::~AppContext()
{
    // Reset in the body, before any member's destructor runs.
    m_session.reset();
}

BuildSession &AppContext::Session()
{
    // Created on the first call; later calls return the same session.
    if (!m_session)
        m_session = std::make_unique<BuildSession>(*this);
    return *m_session;
}

bool AppContext::IsWindowsPath(const QString &path)
{
    // "C:\x" and "c:" pass; "/home" fails at index 1; a non-ASCII letter before the colon fails
    // the last test.
    return path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).isLetter() && path.at(0).unicode() < 128;
}

QString AppContext::HostPath(const QString &path) const
{
    return IsWindowsPath(path) ? m_mapper.toHost(path) : path;
}

QString AppContext::WindowsPath(const QString &path) const
{
    // Only a path starting with '/' is converted, so a relative host path comes back unchanged.
    return path.startsWith(QLatin1Char('/')) ? m_mapper.toWindows(path) : path;
}

bool AppContext::FileExists(const QString &path) const
{
    // An empty path counts as missing before either the mapper or QFileInfo is asked.
    if (path.isEmpty())
        return false;
    if (IsWindowsPath(path))
        return m_mapper.fileExists(path);
    return QFileInfo(path).isFile();
}

bool AppContext::FolderExists(const QString &path) const
{
    if (path.isEmpty())
        return false;
    if (IsWindowsPath(path))
        return m_mapper.folderExists(path);
    return QFileInfo(path).isDir();
}

void AppContext::SetSoundPlayer(std::unique_ptr<SoundPlayer> player)
{
    // Replacing the player frees the previous one; later SoundMessageDlg and PlaySound calls use
    // the new player.
    m_sound = std::move(player);
}

int AppContext::SoundMessageDlg(const QString &Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int /*HelpCtx*/)
{
    m_sound->PlaySound(soundOfType(DlgType));
    return m_prompter->MessageDlg(Msg, DlgType, Buttons);
}

void AppContext::PlaySound(quint8 Index)
{
    m_sound->PlaySound(Index);
}

bool AppContext::LoadSounds()
{
    try {
        // A std::exception from loading is shown as an error box and turned into false, so the
        // caller never sees the exception.
        return m_soundBox->LoadSounds(m_paths.dataDir(), m_paths.libDir());
    } catch (const std::exception &e) {
        SoundMessageDlg(QString::fromUtf8(e.what()), mtError, mbOKOnly);
        return false;
    }
}

void AppContext::ReportToolErrors()
{
    // The callback is set before Loaded, so each version that fails while loading is reported as a
    // warning box: the version name, a CRLF, then the error details.
    m_delphiTools->SetOnCreateError([this](TDelphiVersion, const QString &VersionName, std::int32_t, const QString &ErrorInfo) {
        SoundMessageDlg(VersionName + QStringLiteral(" 该版本初始化失败.") + QStringLiteral("\r\n") + ErrorInfo, mtWarning,
                        mbOKOnly);
    });
    m_delphiTools->Loaded();
}

void AppContext::LoadSettings()
{
    // Load finishes first; each problem it returned is then shown as a separate warning.
    for (const QString &problem : m_settingsStore->Load())
        SoundMessageDlg(problem, mtWarning, mbOKOnly);
}

bool AppContext::SaveSettings()
{
    QString error;
    if (m_settingsStore->Save(&error))
        return true;
    // On failure the store's error text is shown as an error box, then false is returned.
    SoundMessageDlg(error, mtError, mbOKOnly);
    return false;
}
