/*
 * Maps the settings enums to their Config.ini keys and defaults through constexpr tables indexed
 * by enum value, and reads and writes the section Options of the shared TkvIniFile. Setters that
 * hold panel state compare first and emit changed only when something really changes, so reloading
 * the same values wakes no listener. Writes go through Options(), which adds the section when it
 * is missing, while reads ask the ini file by section name and supply a default.
 */
#include "app/core/AppSettings.h"

#include "platform/EConvertError.h"
#include "storage/TkvIniFile.h"
#include "storage/TkvIniSection.h"

namespace {

struct FlagRow
{
    const char *key;
    bool defaultValue;
};

// By Tag; the two defaults of true apply when the section exists without the key.
constexpr std::array<FlagRow, AppSettings::FlagCount> kFlags{{
    {"SaveOutputPath", false},
    {"SaveBplPath", false},
    {"SaveDCPPath", false},
    {"SaveDCUPath", false},
    {"AddScopeNames", true},
    {"DeleteTemporaryFiles", false},
    {"AddSearchPathAll", true},
}};

struct ColourRow
{
    const char *key;
    int defaultValue;
};

// Indexed by AppSettings::Colour; each default is what ReadColour returns when the key is missing.
constexpr std::array<ColourRow, AppSettings::ColourCount> kColours{{
    {"OC_DccParameter", 0},
    {"OC_DccDefault", 16755801},
    {"OC_DccWarning", 65535},
    {"OC_DccError", 255},
    {"OC_DccFatal", 15471595},
    {"OC_DccComplete", 16777215},
}};

// Indexed by output Tag 0..3, in the same order as the first four flags, which SavedPathFlag
// relies on when it casts the tag to a Flag.
constexpr std::array<const char *, 4> kSavedPaths{"OutputPath", "BplPath", "DCPPath", "DCUPath"};

bool validPlatform(int index)
{
    // Three platforms, matching the size of m_defaultSearchPaths.
    return index >= 0 && index < 3;
}

} // namespace

const QString AppSettings::OptionsSection = QStringLiteral("Options");

// at() throws std::out_of_range for an index past a table instead of reading beyond it.
QString AppSettings::FlagKey(Flag f) { return QLatin1String(kFlags.at(f).key); }
bool AppSettings::FlagDefault(Flag f) { return kFlags.at(f).defaultValue; }
QString AppSettings::ColourKey(Colour c) { return QLatin1String(kColours.at(c).key); }
int AppSettings::ColourDefault(Colour c) { return kColours.at(c).defaultValue; }
QString AppSettings::SavedPathKey(int outputTag) { return QLatin1String(kSavedPaths.at(outputTag)); }

AppSettings::AppSettings(TkvIniFile &ConfigIni, QObject *parent) : QObject(parent), m_ini(ConfigIni) {}

TkvIniSection &AppSettings::Options()
{
    const int index = m_ini.GetSectionIndex(OptionsSection);
    // Looks the section up by name and adds it on the first write, so the setters never check
    // whether it exists.
    return index >= 0 ? *m_ini.GetSection(index) : *m_ini.AddSection(OptionsSection);
}

void AppSettings::SetFlag(Flag f, bool checked)
{
    // An out-of-range flag writes nothing and changes no state.
    if (f < 0 || f >= FlagCount)
        return;
    // ConfigIni is written first, then the state; LoadFlag emits changed only when the state
    // differed.
    Options().SetIniValueBoolean(FlagKey(f), checked);
    LoadFlag(f, checked);
}

void AppSettings::LoadFlag(Flag f, bool checked)
{
    if (m_flags[f] == checked)
        return;
    m_flags[f] = checked;
    emit changed();
}

QString AppSettings::DefaultSearchPath(int platformIndex) const
{
    // An index outside 0..2 reads as an empty path.
    return validPlatform(platformIndex) ? m_defaultSearchPaths[platformIndex] : QString();
}

void AppSettings::SetDefaultSearchPath(int platformIndex, const QString &path)
{
    if (!validPlatform(platformIndex) || m_defaultSearchPaths[platformIndex] == path)
        return;
    m_defaultSearchPaths[platformIndex] = path;
    emit changed();
}

void AppSettings::SetDefaultDccOptions(const QStringList &lines)
{
    if (m_defaultDccOptions == lines)
        return;
    m_defaultDccOptions = lines;
    emit changed();
}

void AppSettings::SetDccParameterColour(int colour)
{
    if (m_dccParameterColour == colour)
        return;
    m_dccParameterColour = colour;
    emit changed();
}

int AppSettings::ReadColour(Colour c) const
{
    return m_ini.ReadInteger(OptionsSection, ColourKey(c), ColourDefault(c));
}

void AppSettings::WriteColour(Colour c, int value)
{
    Options().SetIniValueInteger(ColourKey(c), value);
    // Only the DccParameter colour is mirrored into the panel state; the other colours live in
    // ConfigIni alone.
    if (c == DccParameter)
        SetDccParameterColour(value);
}

QString AppSettings::SavedPath(int outputTag) const
{
    return m_ini.ReadString(OptionsSection, SavedPathKey(outputTag), QString());
}

void AppSettings::SetSavedPath(int outputTag, const QString &path)
{
    Options().SetIniValueString(SavedPathKey(outputTag), path);
}

QString AppSettings::SkinName() const
{
    return m_ini.ReadString(OptionsSection, QStringLiteral("SkinName"), QString());
}

void AppSettings::SetSkinName(const QString &name)
{
    Options().SetIniValueString(QStringLiteral("SkinName"), name);
}

bool AppSettings::GroupDependencyOrder() const
{
    const QString text = m_ini.ReadString(OptionsSection, QStringLiteral("GroupDependencyOrder"), QString());
    try {
        // An empty value skips parsing. Otherwise the text is parsed as an integer and mapped to a
        // boolean by the section's own rule.
        return !text.isEmpty() && TkvIniSection::IntegerToBoolean(TkvIniSection::ParseInteger(text));
    } catch (const EConvertError &) {
        return false;
    }
}

void AppSettings::SetGroupDependencyOrder(bool on)
{
    Options().SetIniValueBoolean(QStringLiteral("GroupDependencyOrder"), on);
}

QString AppSettings::EditorCommand() const
{
    return m_ini.ReadString(OptionsSection, QStringLiteral("EditorCommand"), QString());
}

void AppSettings::SetEditorCommand(const QString &command)
{
    // Compared with the stored value rather than a member, so setting the same command writes
    // nothing and emits no changed.
    if (command == EditorCommand())
        return;
    Options().SetIniValueString(QStringLiteral("EditorCommand"), command);
    emit changed();
}
