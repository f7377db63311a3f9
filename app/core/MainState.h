#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class AppContext;
class TkvDelphiTool;

// What the main window shows and decides about the IDE version: the selected
// version, the platforms it offers, the debug box, and the project state the
// version change depends on. Widget-free, so that the windows and a headless
// front end share it.
class MainState : public QObject
{
    Q_OBJECT

public:
    static const QStringList AllPlatforms; // "Win32Bit", "Win64Bit", "OSX"
    static const QString DefaultDccOption; // "-I -M -Q"
    static const QString ScopeNamesOption; // the unit scope names of XE2 and later

    explicit MainState(AppContext &ctx, QObject *parent = nullptr);

    // Display names of the installed versions; an index here is a tool index.
    QStringList VersionNames() const;
    int VersionIndex() const { return m_versionIndex; }
    // The tool of the selected version, or null when none is selected.
    TkvDelphiTool *SelectedTool() const;

    // The version change: platforms, debug box, compiler options, the build
    // options' folders and search paths (unless a project-info file set them)
    // and the dialog's caption, all for the version at Index.
    void ChangeVersion(int Index);
    // Selects a version without the version change (a project-info file's own version).
    void SelectVersion(int Index);
    // A project-info file's own version, selected without the version change
    // (the folders it set stay); the platform list becomes that version's and
    // the file's platform is selected (the first when it has no such platform).
    void SelectProjectVersion(int Index, int PlatformIndex);

    const QStringList &Platforms() const { return m_platforms; }
    int PlatformIndex() const { return m_platformIndex; }
    QString PlatformName() const { return m_platforms.value(m_platformIndex); }
    void SetPlatformIndex(int Index);

    bool DebugChecked() const { return m_debugChecked; }
    bool DebugEnabled() const { return m_debugEnabled; }
    void SetDebugChecked(bool Checked);
    // Disabling also unchecks the box.
    void SetDebugEnabled(bool Enabled);

    // The open project came from a project-info file (its folders then stay
    // when the version changes).
    bool IsNbr() const { return m_isNbr; }
    void SetIsNbr(bool IsNbr) { m_isNbr = IsNbr; }
    // The open project's path, as the bottom panel shows it; empty when none.
    const QString &ProjectFile() const { return m_projectFile; }
    void SetProjectFile(const QString &Path);
    // The open project is a package (a .dpk, or a project-info file that says so).
    bool IsPackage() const { return m_isPackage; }
    void SetIsPackage(bool IsPackage) { m_isPackage = IsPackage; }
    // The open project-info file (a Windows path); empty when none.
    const QString &NbrFile() const { return m_nbrFile; }
    void SetNbrFile(const QString &Path) { m_nbrFile = Path; }

    static bool OffersAllPlatforms(const TkvDelphiTool &tool);

signals:
    void changed();

private:
    void FillPaths(const TkvDelphiTool &tool);
    QString SavedFolder(int outputTag) const;

    AppContext &m_ctx;
    int m_versionIndex = -1;
    QStringList m_platforms;
    int m_platformIndex = -1;
    bool m_debugChecked = false;
    bool m_debugEnabled = true;
    bool m_isNbr = false;
    bool m_isPackage = false;
    QString m_nbrFile;
    QString m_projectFile;
};
