/*
 * Moves settings between Config.ini and the in-memory settings, reopen list and build options.
 * Load reads the file into ConfigIni, then fills the options, the reopen menu and the default
 * compiler options from their sections, collecting problems instead of stopping. Save copies those
 * values back into ConfigIni's sections and saves the file. A read failure in Load clears
 * m_fileReadable and turns off autosave, and Save then refuses to write, so the unreadable file is
 * left as it was.
 */
#include "app/core/SettingsStore.h"

#include "app/core/AppContext.h"
#include "app/core/AppSettings.h"
#include "app/core/BuildOptions.h"
#include "app/core/ReopenList.h"
#include "platform/EConvertError.h"
#include "storage/EFCreateError.h"
#include "storage/EFOpenError.h"
#include "storage/TkvIniFile.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kDefaultDccOptions = QStringLiteral("DefaultDCCOptions");
const QString kLineValue = QStringLiteral("DO");
// Indexed by platform 0 to 2, matching the three-step loops in LoadOptions and Save.
const std::array<const char *, 3> kDefaultSearchPathKeys{"DefaultSearchPath32", "DefaultSearchPath64",
                                                         "DefaultSearchPathOsx"};

} // namespace

SettingsStore::SettingsStore(AppContext &ctx) : m_ctx(ctx) {}

TkvIniSection &SettingsStore::Section(const QString &name, bool *existed)
{
    // The lookup adds a missing section, so every caller gets a usable reference; *existed tells
    // whether it was there before.
    TkvIniFile &ini = m_ctx.ConfigIni();
    const int index = ini.GetSectionIndex(name);
    if (existed)
        *existed = index >= 0;
    return index >= 0 ? *ini.GetSection(index) : *ini.AddSection(name);
}

QStringList SettingsStore::Load()
{
    QStringList problems;
    const QString file = m_ctx.Paths().configFile();
    try {
        // Only EFOpenError is caught here; any other exception leaves Load.
        m_ctx.ConfigIni().LoadFromFile(file);
    } catch (const EFOpenError &e) {
        // Treated as empty, as a missing file is, but never overwritten.
        m_fileReadable = false;
        m_ctx.ConfigIni().SetAutoSave(false);
        problems << QStringLiteral("Config.ini could not be read (%1); the settings start empty and this run "
                                   "will not write the file.")
                        .arg(e.Message());
    }
    bool existed = false;
    // Each section is fetched even when absent, which adds it to ConfigIni; only sections that
    // were already there are read.
    TkvIniSection &options = Section(AppSettings::OptionsSection, &existed);
    if (existed)
        LoadOptions(options, problems);
    TkvIniSection &reopens = Section(ReopenList::SectionName, &existed);
    if (existed)
        LoadReopens(reopens);
    TkvIniSection &lines = Section(kDefaultDccOptions, &existed);
    if (existed)
        LoadDefaultDccOptions(lines);
    return problems;
}

void SettingsStore::LoadOptions(TkvIniSection &options, QStringList &problems)
{
    AppSettings &settings = m_ctx.Settings();
    for (int p = 0; p < 3; ++p)
        settings.SetDefaultSearchPath(p, options.GetIniValueString(QLatin1String(kDefaultSearchPathKeys[p])));
    // A value that is not a number keeps the box at its default and stays in
    // the file as it is.
    for (int f = 0; f < AppSettings::FlagCount; ++f) {
        const auto flag = static_cast<AppSettings::Flag>(f);
        const QString key = AppSettings::FlagKey(flag);
        // A missing key keeps the flag's default, and so does a value that fails to convert,
        // because checked is only replaced after a successful read.
        bool checked = AppSettings::FlagDefault(flag);
        try {
            if (options.GetIdentIndex(key) >= 0)
                checked = options.GetIniValueBoolean(key);
        } catch (const EConvertError &e) {
            problems << QStringLiteral("Config.ini, [Options] %1: %2").arg(key, e.Message());
        }
        settings.LoadFlag(flag, checked);
    }
    const QString colourKey = AppSettings::ColourKey(AppSettings::DccParameter);
    try {
        // Only a positive colour replaces the current one; zero or a negative number leaves it as
        // it is.
        const int colour = options.GetIniValueInteger(colourKey);
        if (colour > 0)
            settings.SetDccParameterColour(colour);
    } catch (const EConvertError &e) {
        problems << QStringLiteral("Config.ini, [Options] %1: %2").arg(colourKey, e.Message());
    }
}

void SettingsStore::LoadReopens(TkvIniSection &reopens)
{
    int i = 0;
    // The index advances only when no line was deleted, since Delete moves the later lines down
    // one place.
    while (i < reopens.GetCount()) {
        const QString path = reopens.GetIniIdentItem(i).Ident;
        if (!m_ctx.FileExists(path)) {
            reopens.Delete(i);
            continue;
        }
        m_ctx.Reopens().Add(path);
        ++i;
    }
}

void SettingsStore::LoadDefaultDccOptions(TkvIniSection &lines)
{
    QStringList field;
    for (int i = 0; i < lines.GetCount(); ++i) {
        const TkvIniIdent entry = lines.GetIniIdentItem(i);
        // Each entry's key and value are joined back into the option line they were split from.
        field << DccOptionLine(entry.Ident, entry.Value);
    }
    // Emptied here, so these lines live only in the settings until Save writes them back.
    lines.Clear();
    m_ctx.Settings().SetDefaultDccOptions(field);
}

// A line is stored as "<line>=DO"; a line that holds "=" itself (a unit alias
// such as -AWinTypes=Windows) is split at its own "=" on reading and is put
// together again here.
QString SettingsStore::DccOptionLine(const QString &key, const QString &value)
{
    // A stored -AWinTypes=Windows=DO is read as key -AWinTypes and value Windows=DO; the value
    // ends in =DO, so three characters are chopped and the key is rejoined as -AWinTypes=Windows,
    // while -B=DO gives value DO and returns -B.
    if (value != kLineValue && value.endsWith(QLatin1Char('=') + kLineValue))
        return key + QLatin1Char('=') + value.chopped(kLineValue.size() + 1);
    return key;
}

bool SettingsStore::Save(QString *error)
{
    AppSettings &settings = m_ctx.Settings();
    TkvIniSection &options = settings.Options();
    // The three default search paths are copied into the Options section on every save.
    for (int p = 0; p < 3; ++p)
        options.SetIniValueString(QLatin1String(kDefaultSearchPathKeys[p]), settings.DefaultSearchPath(p));
    // Output-folder tags run from Output through DCUOut; a folder's current text is stored only
    // when its save flag is checked, otherwise SetSavedPath is not called for it.
    for (int tag = BuildOptions::Output; tag <= BuildOptions::DCUOut; ++tag) {
        if (settings.FlagChecked(AppSettings::SavedPathFlag(tag)))
            settings.SetSavedPath(tag, m_ctx.Build().FieldText(tag));
    }
    // Written whatever the scope-names box says: the load emptied the section,
    // so skipping them would lose the user's default options.
    TkvIniSection &lines = Section(kDefaultDccOptions);
    lines.Clear();
    for (const QString &line : settings.DefaultDccOptions()) {
        // Blank and whitespace-only lines are skipped; every other line becomes a key whose value
        // is DO.
        if (!line.trimmed().isEmpty())
            lines.SetIniValueString(line, kLineValue);
    }

    const QString file = m_ctx.Paths().configFile();
    // Checked after ConfigIni is updated in memory but before any disk access, so a file that
    // could not be read is never overwritten.
    if (!m_fileReadable) {
        if (error)
            *error = QStringLiteral("Config.ini was not written: it could not be read when the program started.");
        return false;
    }
    // Creates the config folder first, so saving works when it does not exist yet.
    QDir().mkpath(QFileInfo(file).absolutePath());
    try {
        m_ctx.ConfigIni().SaveToFile(file);
    } catch (const EFCreateError &e) {
        if (error)
            *error = e.Message();
        return false;
    }
    return true;
}
