/*
 * Converts between the window's plain values and the fixed-size record of a project-info file,
 * whose texts are stored as bytes in the ANSI code page. kTexts pairs each plain text member with
 * its record field, so both directions loop over one table. The compiler options are the one text
 * outside that table: they are joined into one text on the way in and split into lines on the way
 * out. toRecord checks every text field before it changes the caller's record.
 */
#include "app/core/ProjectInfoFields.h"

#include "app/core/TextLines.h"
#include "platform/CodePage.h"
#include "platform/CodePageSettings.h"
#include "platform/ConsoleProcess.h"

namespace {

using TextField = TNbrProjectInfo::TextField;

// The plain texts and the record fields they go to; the options, held as
// lines, are the one text field not listed.
struct TextBinding
{
    QString ProjectInfoFields::*value;
    QByteArray TNbrProjectInfo::*record;
};

constexpr TextBinding kTexts[] = {
    {&ProjectInfoFields::ProjectPath, &TNbrProjectInfo::ProjectPath},
    {&ProjectInfoFields::OutputDir, &TNbrProjectInfo::OutputDir},
    {&ProjectInfoFields::BplDir, &TNbrProjectInfo::BplDir},
    {&ProjectInfoFields::DcpDir, &TNbrProjectInfo::DcpDir},
    {&ProjectInfoFields::DcuDir, &TNbrProjectInfo::DcuDir},
    {&ProjectInfoFields::SearchPath32, &TNbrProjectInfo::SearchPath32},
    {&ProjectInfoFields::SearchPath64, &TNbrProjectInfo::SearchPath64},
    {&ProjectInfoFields::SearchPathOsx, &TNbrProjectInfo::SearchPathOsx},
};

// The text that goes into one record field.
QString textFor(const ProjectInfoFields &values, const TextField &field)
{
    for (const TextBinding &binding : kTexts) {
        // Fields are matched by member pointer; a field with no entry, the compiler options, falls
        // through to the joined lines.
        if (binding.record == field.member)
            return values.*binding.value;
    }
    return LinesText(values.CompilerOptions);
}

bool encodeField(const TextField &field, const QString &text, QByteArray &bytes, QString *error)
{
    const int codePage = CodePageSettings::ansiCodePage();
    bytes = CodePage::encode(text, codePage);
    QString problem;
    // A text that survives the round trip unchanged holds only characters the page can hold, since
    // any replaced character makes the decoded text differ; only then is the length checked, in
    // bytes rather than characters.
    if (CodePage::decode(bytes, codePage) != text)
        problem = QStringLiteral("holds characters that the ANSI code page (%1) cannot hold").arg(codePage);
    else if (bytes.size() > field.maxLength)
        problem = QStringLiteral("takes %1 bytes in the ANSI code page (%2); the project-info file holds at most %3")
                      .arg(bytes.size())
                      .arg(codePage)
                      .arg(field.maxLength);
    if (problem.isEmpty())
        return true;
    if (error)
        *error = QStringLiteral("The %1 (%2) %3. Nothing was saved.")
                     .arg(QLatin1String(field.description), QLatin1String(field.name), problem);
    return false;
}

QString decodeAnsi(const QByteArray &bytes)
{
    const int codePage = CodePageSettings::ansiCodePage();
    // Under a UTF-8 page, bytes that are not valid UTF-8 are read in the legacy page instead.
    if (codePage == CodePage::Utf8 && !CodePage::isValidUtf8(bytes))
        return CodePage::decode(bytes, CodePageSettings::legacyAnsiCodePage());
    return CodePage::decode(bytes, codePage);
}

} // namespace

bool ProjectInfoFields::toRecord(TNbrProjectInfo &Info, QString *error) const
{
    // The record is built locally and copied out only at the end, so a failing field leaves Info
    // as it was.
    TNbrProjectInfo record;
    for (const TextField &field : TNbrProjectInfo::TextFields()) {
        if (!encodeField(field, textFor(*this, field), record.*field.member, error))
            return false;
    }
    record.IsPackage = IsPackage ? 1 : 0;
    record.IdeVersion = static_cast<std::uint8_t>(IdeVersion);
    // The cast keeps only the low byte of the index, so 258 is stored as 2.
    record.PlatformIndex = static_cast<std::uint8_t>(PlatformIndex);
    Info = record;
    return true;
}

ProjectInfoFields ProjectInfoFields::fromRecord(const TNbrProjectInfo &Info)
{
    ProjectInfoFields values;
    for (const TextBinding &binding : kTexts)
        values.*binding.value = decodeAnsi(Info.*binding.record);
    values.CompilerOptions = ConsoleProcess::splitLines(decodeAnsi(Info.CompilerOptions));
    values.IsPackage = Info.IsPackage != 0;
    values.IdeVersion = static_cast<TDelphiVersion>(Info.IdeVersion);
    values.PlatformIndex = Info.PlatformIndex;
    return values;
}
