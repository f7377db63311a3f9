#pragma once

#include "app/core/AppPaths.h"
#include "app/core/Prompter.h"
#include "platform/WinePathMapper.h"

#include <QString>

#include <memory>

class AppSettings;
class BuildOptions;
class BuildSession;
class FileDialogs;
class MainState;
class RegistryChanges;
class ReopenList;
class SearchPathEditor;
class SettingsStore;
class SoundPlayer;
class TkvDelphiTools;
class TkvIniFile;
class TkvSoundBox;

// Everything the program holds for its whole run, owned in one place so that
// the windows, a headless front end and the tests share it: the settings
// object ConfigIni, the installed IDE versions (enumerated when the context is
// made), the sounds, the models behind the windows, and the seams through
// which the program asks the user (Prompter), picks files (FileDialogs) and
// plays sounds (SoundPlayer).
//
// Paths given to FileExists/FolderExists may be Windows paths (a drive letter
// and a colon: mapped through the Wine prefix) or host paths.
class AppContext
{
public:
    AppContext(const AppPaths &paths, std::unique_ptr<Prompter> prompter, std::unique_ptr<FileDialogs> dialogs,
               const WinePathMapper &mapper = WinePathMapper());
    ~AppContext();
    AppContext(const AppContext &) = delete;
    AppContext &operator=(const AppContext &) = delete;

    const AppPaths &Paths() const { return m_paths; }
    const WinePathMapper &Mapper() const { return m_mapper; }
    bool FileExists(const QString &path) const;
    bool FolderExists(const QString &path) const;
    // The host path of a Windows path; a host path comes back as it is.
    // "X:..." with an ASCII drive letter.
    static bool IsWindowsPath(const QString &path);
    QString HostPath(const QString &path) const;
    // The Windows path of a host path (an absolute one); a Windows path comes back as it is.
    QString WindowsPath(const QString &path) const;

    TkvIniFile &ConfigIni() { return *m_configIni; }
    TkvDelphiTools &DelphiTools() { return *m_delphiTools; }
    TkvSoundBox &SoundBox() { return *m_soundBox; }
    AppSettings &Settings() { return *m_settings; }
    BuildOptions &Build() { return *m_build; }
    ReopenList &Reopens() { return *m_reopens; }
    MainState &Main() { return *m_main; }
    SearchPathEditor &PathEditor() { return *m_pathEditor; }
    // Registry changes of the management dialog (and installs): undo journal, waits for Wine.
    RegistryChanges &Changes() { return *m_changes; }
    // The compiler runs, made on first use (on the user-interface thread).
    BuildSession &Session();

    Prompter &Prompts() { return *m_prompter; }
    FileDialogs &Dialogs() { return *m_dialogs; }
    SoundPlayer &Sounds() { return *m_sound; }
    // Replaces the sound seam (tests record the sounds instead of playing them).
    void SetSoundPlayer(std::unique_ptr<SoundPlayer> player);

    // Plays the sound of the type (2 warning, 3 error, 1 any other), then asks.
    int SoundMessageDlg(const QString &Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx = 0);
    void PlaySound(quint8 Index);

    // Sound.dat and the sound library from the program's folders; true when both
    // loaded. A library that is there but broken is reported, and the sounds stay off.
    bool LoadSounds();
    // Versions that are registered but could not be read, each as a warning, once.
    void ReportToolErrors();

    // Config.ini: read at the first show, written when the main window closes.
    void LoadSettings();
    bool SaveSettings();

private:
    AppPaths m_paths;
    WinePathMapper m_mapper;
    std::unique_ptr<Prompter> m_prompter;
    std::unique_ptr<FileDialogs> m_dialogs;
    std::unique_ptr<TkvIniFile> m_configIni;
    std::unique_ptr<TkvDelphiTools> m_delphiTools;
    std::unique_ptr<TkvSoundBox> m_soundBox;
    std::unique_ptr<SoundPlayer> m_sound;
    std::unique_ptr<AppSettings> m_settings;
    std::unique_ptr<BuildOptions> m_build;
    std::unique_ptr<ReopenList> m_reopens;
    std::unique_ptr<MainState> m_main;
    std::unique_ptr<SearchPathEditor> m_pathEditor;
    std::unique_ptr<SettingsStore> m_settingsStore;
    std::unique_ptr<RegistryChanges> m_changes;
    // Last: its workers end before the tools and settings they use go.
    std::unique_ptr<BuildSession> m_session;
};
