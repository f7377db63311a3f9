/*
 * Parses settings text into sections and writes them back. parseText splits the text into lines
 * and collects headers and key=value lines into a ParsedText; LoadFromText then builds one section
 * per header through the overridable ReadIniSection. Sections live in FObjects as owned pointers
 * and are looked up by exact name, first match. The typed Read and Write methods convert values
 * through TkvIniSection's text helpers and all pass through ReadString or WriteString, while
 * saving renders every section with FileText and replaces the file atomically.
 */
#include "storage/TkvCustomIniFile.h"

#include "platform/AtomicFileWriter.h"
#include "platform/DelphiText.h"
#include "platform/EListError.h"
#include "platform/TextFileCodec.h"
#include "storage/EFCreateError.h"
#include "storage/EFOpenError.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringView>
#include <QtDebug>

namespace {

// The headers of a text in order, and for each header the entries of the
// first header with the same name ignoring case.
struct ParsedText
{
    // headers and headerGroups run in parallel: header i takes its entries from
    // groups[headerGroups[i]].
    QStringList headers;
    QList<qsizetype> headerGroups;
    QList<QList<TkvIniIdent>> groups;
};


bool isHeader(QStringView line)
{
    // Both brackets are required, so "[]" is a header with an empty name while "[" alone is not a
    // header.
    return line.size() >= 2 && line.front() == u'[' && line.back() == u']';
}

// Index of the group a header's entries go to; -1 when an earlier header of
// the same name (ignoring case) already collects them.
qsizetype openGroup(ParsedText &parsed, QHash<QString, qsizetype> &firstByName, const QString &name)
{
    const QString key = name.toCaseFolded();
    const auto found = firstByName.constFind(key);
    // A repeated name points at the first group and returns -1, so the lines under the repeat are
    // dropped: "[A] x=1 [a] y=2" gives sections A and a, both holding only x=1.
    if (found != firstByName.constEnd()) {
        parsed.headerGroups.append(found.value());
        return -1;
    }
    const qsizetype group = parsed.groups.size();
    parsed.groups.append(QList<TkvIniIdent>());
    firstByName.insert(key, group);
    parsed.headerGroups.append(group);
    return group;
}

void addEntry(QList<TkvIniIdent> &entries, QStringView line)
{
    // The split is at the first '=', so "a=b=c" gives ident "a" and value "b=c"; a line without
    // '=' or with an empty ident is skipped.
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        return;
    const QStringView ident = DelphiText::trimControls(line.first(equals));
    if (ident.isEmpty())
        return;
    entries.append(TkvIniIdent{ident.toString(), DelphiText::trimControls(line.sliced(equals + 1)).toString()});
}

void parseLine(ParsedText &parsed, QHash<QString, qsizetype> &firstByName, QStringView rawLine, qsizetype &currentGroup)
{
    const QStringView line = DelphiText::trimControls(rawLine);
    // Comments are recognised after trimming, so a ';' preceded by blanks still starts a comment.
    if (line.isEmpty() || line.front() == u';')
        return;
    if (isHeader(line)) {
        const QString name = DelphiText::trimControls(line.sliced(1, line.size() - 2)).toString();
        parsed.headers.append(name);
        currentGroup = openGroup(parsed, firstByName, name);
    } else if (currentGroup >= 0) {
        addEntry(parsed.groups[currentGroup], line);
    }
}

ParsedText parseText(const QString &text)
{
    ParsedText parsed;
    QHash<QString, qsizetype> firstByName;
    qsizetype currentGroup = -1; // no header yet, or entries of a repeated header
    QStringView rest(text);
    // Text after the first NUL character is ignored.
    const qsizetype nul = rest.indexOf(QChar(0));
    if (nul >= 0)
        rest = rest.first(nul);
    qsizetype pos = 0;
    while (pos < rest.size()) {
        qsizetype end = pos;
        while (end < rest.size() && rest[end] != u'\r' && rest[end] != u'\n')
            ++end;
        parseLine(parsed, firstByName, rest.sliced(pos, end - pos), currentGroup);
        pos = end + 1;
        // CR, LF and CR LF each end one line, so "a\r\rb" yields a, an empty line and b; a break
        // at the very end adds no extra line.
        if (end + 1 < rest.size() && rest[end] == u'\r' && rest[end + 1] == u'\n')
            ++pos;
    }
    return parsed;
}

} // namespace

TkvCustomIniFile::TkvCustomIniFile() = default;

TkvCustomIniFile::~TkvCustomIniFile()
{
    // Only an existing file is written, and every exception is caught because one leaving this
    // implicitly noexcept destructor would end the program.
    if (!FAutoSave || !QFileInfo(FFilename).isFile())
        return;
    try {
        SaveToFile(FFilename);
    } catch (const std::exception &error) {
        qWarning("Settings were not saved: %s", error.what());
    } catch (...) {
        qWarning("Settings were not saved to %s", qPrintable(FFilename));
    }
}

void TkvCustomIniFile::LoadFromFile(const QString &FileName)
{
    if (!QFileInfo(FileName).isFile())
        return;
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EFOpenError(QStringLiteral("Cannot read file \"%1\". %2").arg(FileName, file.errorString()));
    LoadFromText(TextFileCodec::decode(bytes));
    // This is set after LoadFromText, which clears the name, so the loaded file's name is the one
    // kept.
    FFilename = FileName;
}

void TkvCustomIniFile::LoadFromText(const QString &Text)
{
    const ParsedText parsed = parseText(Text);
    // Built aside first so that a failure leaves the object as it was.
    std::vector<std::unique_ptr<TkvIniSection>> loaded;
    loaded.reserve(parsed.headers.size());
    for (qsizetype i = 0; i < parsed.headers.size(); ++i)
        loaded.push_back(ReadIniSection(parsed.headers[i], parsed.groups[parsed.headerGroups[i]]));
    // Reserving first means the moves below cannot reallocate and throw, so either every loaded
    // section is added or, if ReadIniSection threw earlier, none is.
    FObjects.reserve(FObjects.size() + loaded.size());
    for (auto &section : loaded)
        FObjects.push_back(std::move(section));
    FFilename.clear();
}

std::unique_ptr<TkvIniSection> TkvCustomIniFile::ReadIniSection(const QString &Name, const QList<TkvIniIdent> &Entries)
{
    // Each entry is handed to Add in file order, duplicates included.
    auto section = std::make_unique<TkvIniSection>(Name);
    for (const TkvIniIdent &entry : Entries)
        section->Add(entry.Ident, entry.Value);
    return section;
}

QString TkvCustomIniFile::FileText() const
{
    // Each section's block, then an empty line; every line ends with CR LF.
    QString text;
    for (const auto &section : FObjects)
        text += section->ToString() + QLatin1String("\r\n\r\n");
    return text;
}

void TkvCustomIniFile::SaveToFile(const QString &FileName) const
{
    // With no sections the existing file is left as it was, so clearing everything and saving does
    // not empty it.
    if (FObjects.empty())
        return;
    QString error;
    if (!AtomicFileWriter::write(FileName, TextFileCodec::encode(FileText()), &error))
        throw EFCreateError(error);
}

TkvIniSection *TkvCustomIniFile::AddSection(const QString &Name)
{
    // There is no duplicate check. The returned pointer stays valid while the section is in the
    // list, since the vector holds it through a unique_ptr.
    FObjects.push_back(std::make_unique<TkvIniSection>(Name));
    return FObjects.back().get();
}

void TkvCustomIniFile::DelectSection(const QString &Name)
{
    // Only the first section with exactly this name is removed.
    const int index = GetSectionIndex(Name);
    if (index >= 0)
        FObjects.erase(FObjects.begin() + index);
}

QStringList TkvCustomIniFile::GetSections() const
{
    QStringList names;
    names.reserve(qsizetype(FObjects.size()));
    for (const auto &section : FObjects)
        names.append(section->Section());
    return names;
}

int TkvCustomIniFile::GetSectionIndex(const QString &Name) const
{
    for (size_t i = 0; i < FObjects.size(); ++i) {
        // The comparison is exact and case-sensitive, unlike the case-insensitive header merge
        // done when loading.
        if (FObjects[i]->Section() == Name)
            return int(i);
    }
    return -1;
}

TkvIniSection *TkvCustomIniFile::GetSection(int Index) const
{
    EListError::check(Index, qsizetype(FObjects.size()));
    return FObjects[size_t(Index)].get();
}

int TkvCustomIniFile::GetCount() const
{
    return int(FObjects.size());
}

void TkvCustomIniFile::Clear()
{
    FObjects.clear();
}

void TkvCustomIniFile::WriteString(const QString &Section, const QString &Ident, const QString &Value)
{
    const int index = GetSectionIndex(Section);
    // A missing section is appended and gets the entry through Add; an existing one is updated
    // through SetIniValueString.
    if (index < 0)
        AddSection(Section)->Add(Ident, Value);
    else
        FObjects[size_t(index)]->SetIniValueString(Ident, Value);
}

void TkvCustomIniFile::WriteInteger(const QString &Section, const QString &Ident, int Value)
{
    WriteString(Section, Ident, TkvIniSection::IntegerText(Value));
}

void TkvCustomIniFile::WriteBoolean(const QString &Section, const QString &Ident, bool Value)
{
    WriteString(Section, Ident, TkvIniSection::BooleanText(Value));
}

void TkvCustomIniFile::WriteInt64(const QString &Section, const QString &Ident, qint64 Value)
{
    WriteString(Section, Ident, TkvIniSection::IntegerText(Value));
}

void TkvCustomIniFile::WriteFloat(const QString &Section, const QString &Ident, double Value)
{
    WriteString(Section, Ident, TkvIniSection::FloatText(Value));
}

QString TkvCustomIniFile::ReadString(const QString &Section, const QString &Ident, const QString &Default) const
{
    const int index = GetSectionIndex(Section);
    if (index < 0)
        return Default;
    const TkvIniSection &section = *FObjects[size_t(index)];
    const int item = section.GetIdentIndex(Ident);
    return item < 0 ? Default : section.GetIniIdentItem(item).Value;
}

int TkvCustomIniFile::ReadInteger(const QString &Section, const QString &Ident, int Default) const
{
    // The default is turned into text and parsed back, so a missing ident and a present one go
    // through the same parse.
    return TkvIniSection::ParseInteger(ReadString(Section, Ident, TkvIniSection::IntegerText(Default)));
}

bool TkvCustomIniFile::ReadBoolean(const QString &Section, const QString &Ident, bool Default) const
{
    // The flag is read as an integer with default 1 or 0 and mapped through IntegerToBoolean.
    return TkvIniSection::IntegerToBoolean(ReadInteger(Section, Ident, Default ? 1 : 0));
}

qint64 TkvCustomIniFile::ReadInt64(const QString &Section, const QString &Ident, qint64 Default) const
{
    return TkvIniSection::ParseInt64(ReadString(Section, Ident, TkvIniSection::IntegerText(Default)));
}

double TkvCustomIniFile::ReadFloat(const QString &Section, const QString &Ident, double Default) const
{
    return TkvIniSection::ParseFloat(ReadString(Section, Ident, TkvIniSection::FloatText(Default)));
}
