#pragma once

#include "storage/TkvIniIdent.h"
#include "storage/TkvIniSection.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// A settings file held in memory as an ordered list of sections. Section
// names are compared exactly; duplicates are allowed and lookups find the
// first. The whole file is read and written at once.
//
// On disk every line ends with CR LF and the text is in the system ANSI code
// page without a byte-order mark; a section with entries is "[name]", its
// "key=value" lines and an empty line, a section without entries is two empty
// lines. Reading accepts a UTF-8 or UTF-16 byte-order mark, CR, LF or CR LF
// line breaks, ";" comments, and gathers the entries of every header from the
// first header of the same name ignoring letter case.
class TkvCustomIniFile
{
public:
    TkvCustomIniFile();
    // Saves to Filename first when AutoSave is on and that file exists; a
    // failed save is logged, never thrown.
    virtual ~TkvCustomIniFile();

    TkvCustomIniFile(const TkvCustomIniFile &) = delete;
    TkvCustomIniFile &operator=(const TkvCustomIniFile &) = delete;

    TkvIniSection *Sections(int Index) const { return GetSection(Index); }
    int Count() const { return GetCount(); }
    const QString &Filename() const { return FFilename; }
    void SetFilename(const QString &Value) { FFilename = Value; }
    bool AutoSave() const { return FAutoSave; }
    void SetAutoSave(bool Value) { FAutoSave = Value; }

    // Appends the file's sections (does not clear first) and remembers its
    // name; a missing file changes nothing. A file that exists but cannot be
    // read throws EFOpenError and changes nothing.
    void LoadFromFile(const QString &FileName);
    // Appends the sections of the text and forgets Filename.
    void LoadFromText(const QString &Text);
    // Replaces the file atomically; throws EFCreateError on failure. With no
    // sections nothing on disk is touched.
    void SaveToFile(const QString &FileName) const;

    TkvIniSection *AddSection(const QString &Name);
    void DelectSection(const QString &Name);
    virtual QStringList GetSections() const;
    virtual int GetSectionIndex(const QString &Name) const;
    TkvIniSection *GetSection(int Index) const;
    int GetCount() const;
    void Clear();

    void WriteString(const QString &Section, const QString &Ident, const QString &Value);
    void WriteInteger(const QString &Section, const QString &Ident, int Value);
    void WriteBoolean(const QString &Section, const QString &Ident, bool Value);
    void WriteInt64(const QString &Section, const QString &Ident, qint64 Value);
    void WriteFloat(const QString &Section, const QString &Ident, double Value);

    QString ReadString(const QString &Section, const QString &Ident, const QString &Default) const;
    int ReadInteger(const QString &Section, const QString &Ident, int Default) const;
    bool ReadBoolean(const QString &Section, const QString &Ident, bool Default) const;
    qint64 ReadInt64(const QString &Section, const QString &Ident, qint64 Default) const;
    double ReadFloat(const QString &Section, const QString &Ident, double Default) const;

protected:
    // Builds one loaded section from its header name and its entries.
    virtual std::unique_ptr<TkvIniSection> ReadIniSection(const QString &Name, const QList<TkvIniIdent> &Entries);

private:
    QString FileText() const;

    std::vector<std::unique_ptr<TkvIniSection>> FObjects;
    QString FFilename;
    bool FAutoSave = true;
};
