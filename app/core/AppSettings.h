#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>

class TkvIniFile;
class TkvIniSection;

// The application settings: typed access to the keys of Config.ini's section
// "Options" with their defaults, and the state of the settings panel (its
// seven check boxes, the default search paths, the default compiler options and
// the colour of the compiler-options fields). The panel's state is what the
// program acts on; it is loaded from and saved to ConfigIni by SettingsStore,
// except the check boxes, which write their key the moment they change.
class AppSettings : public QObject
{
    Q_OBJECT

public:
    // The check boxes, numbered as their Tag.
    enum Flag {
        SaveOutputPath,
        SaveBplPath,
        SaveDCPPath,
        SaveDCUPath,
        AddScopeNames,
        DeleteTemporaryFiles,
        AddSearchPathAll,
        FlagCount
    };
    // The colour keys, numbered as the entries of the colour list.
    enum Colour { DccParameter, DccDefault, DccWarning, DccError, DccFatal, DccComplete, ColourCount };

    static const QString OptionsSection;
    static QString FlagKey(Flag f);
    // The value a key that is missing from an existing section stands for.
    static bool FlagDefault(Flag f);
    static QString ColourKey(Colour c);
    static int ColourDefault(Colour c);
    // Keys of the four saved output folders, by the build options' Tag 0..3.
    static QString SavedPathKey(int outputTag);
    // The flag that decides whether that folder is saved (the same numbers).
    static Flag SavedPathFlag(int outputTag) { return static_cast<Flag>(outputTag); }
    // The compiler-options fields' own colour, used while DccParameter is 0.
    static constexpr int DefaultDccOptionsColour = 16743870;

    explicit AppSettings(TkvIniFile &ConfigIni, QObject *parent = nullptr);

    // The section "Options", added when missing.
    TkvIniSection &Options();

    bool FlagChecked(Flag f) const { return m_flags[f]; }
    // A click on a check box: the state and ConfigIni change at once, the file at close.
    void SetFlag(Flag f, bool checked);
    // Loading: the state only.
    void LoadFlag(Flag f, bool checked);

    // Default search path by platform index 0 Win32, 1 Win64, 2 OSX.
    QString DefaultSearchPath(int platformIndex) const;
    void SetDefaultSearchPath(int platformIndex, const QString &path);
    const QStringList &DefaultDccOptions() const { return m_defaultDccOptions; }
    void SetDefaultDccOptions(const QStringList &lines);

    // Font colour of both compiler-options fields; 0 keeps their own colour.
    int DccParameterColour() const { return m_dccParameterColour; }
    void SetDccParameterColour(int colour);
    // DccParameterColour, or the fields' own colour when it is 0.
    int DccOptionsColour() const { return m_dccParameterColour > 0 ? m_dccParameterColour : DefaultDccOptionsColour; }

    // The stored colour of a key, its default when missing. A value that is not
    // a number throws EConvertError.
    int ReadColour(Colour c) const;
    // Stores a colour; DccParameter also recolours both compiler-options fields.
    void WriteColour(Colour c, int value);

    QString SavedPath(int outputTag) const;
    void SetSavedPath(int outputTag, const QString &path);

    QString SkinName() const;
    void SetSkinName(const QString &name);

    // The group window's 按依赖顺序: group runs build packages after the
    // packages of the group they require. Off when the key is missing or holds
    // no number, so the tree's order stays the default.
    bool GroupDependencyOrder() const;
    void SetGroupDependencyOrder(bool on);
    // The command that opens a file of the problems list (see EditorCommand);
    // empty: the desktop's default application. Stored at once.
    QString EditorCommand() const;
    void SetEditorCommand(const QString &command);

signals:
    void changed();

private:
    TkvIniFile &m_ini;
    std::array<bool, FlagCount> m_flags{};
    std::array<QString, 3> m_defaultSearchPaths;
    QStringList m_defaultDccOptions;
    int m_dccParameterColour = 0;
};
