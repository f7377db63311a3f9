#pragma once

#include <QString>
#include <QStringList>

class AppContext;
class TkvIniSection;

// Reading Config.ini into the settings at the first show and writing it back
// when the main window closes.
//
// Load: a missing file counts as empty; the sections "Options", "Reopens" and
// "DefaultDCCOptions" are added when missing. An existing "Options" fills the
// settings panel (a missing AddScopeNames or AddSearchPathAll reads as
// checked); reopen lines of files that are gone are deleted, the others fill
// the reopen menu; the default compiler options move out of their section into
// the panel. A file that exists but cannot be read is reported and is then
// never written by this run, so it is not lost.
//
// Save: the default search paths, the output folders whose save box is
// checked, and the default compiler options go into ConfigIni, which replaces
// the file atomically.
class SettingsStore
{
public:
    explicit SettingsStore(AppContext &ctx);

    // What went wrong, one readable line each; the rest loaded all the same.
    QStringList Load();
    // False with a reason in *error when the file was not written.
    bool Save(QString *error);

    // The line of the compiler-options field a DefaultDCCOptions entry stands for.
    static QString DccOptionLine(const QString &key, const QString &value);

private:
    void LoadOptions(TkvIniSection &options, QStringList &problems);
    void LoadReopens(TkvIniSection &reopens);
    void LoadDefaultDccOptions(TkvIniSection &lines);
    TkvIniSection &Section(const QString &name, bool *existed = nullptr);

    AppContext &m_ctx;
    bool m_fileReadable = true;
};
