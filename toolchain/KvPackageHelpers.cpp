/*
 * Package and string helpers with no shared state. A package description is read by checking the
 * Windows path through the Wine mapping and handing the host path to the PE reader. The other
 * helpers cut file names, pick a delimited field, and fit text into a 250-byte field in the
 * current ANSI code page.
 */
#include "KvPackageHelpers.h"

#include "platform/CodePage.h"
#include "platform/CodePageSettings.h"
#include "platform/WindowsPath.h"
#include "toolchain/KvTextHelpers.h"
#include "toolchain/PeResourceReader.h"

namespace {

// The limit counts encoded bytes, not characters, so in a multi-byte code page fewer than 250
// characters fit.
constexpr int kShortStringBytes = 250;

} // namespace

QString ReadPackageDescription(const QString &FileName, const WinePathMapper &paths)
{
    // Existence is checked on the Windows path through the mapper; only after that is the path
    // turned into a host path for the reader.
    if (!paths.fileExists(FileName))
        return QString();
    return PeResourceReader::readDescription(paths.toHost(FileName));
}

QString ExtractFileNameOnly(const QString &FileName, bool WithPath, bool WithExt)
{
    QString name = WindowsPath::fileNameOf(FileName);
    if (name.isEmpty())
        return QString();
    // With WithExt the bare name is returned and WithPath is not consulted.
    if (WithExt)
        return name;
    // The cut is at the first dot: "Unit.Sub.pas" gives "Unit".
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    return WithPath ? WindowsPath::folderOf(FileName) + name : name;
}

QString GetDelimitedField(const QString &Text, const QString &Delimiter, int N)
{
    if (N <= 0)
        return QString();
    // Fields count from 1: "a;b;c" with ";" and N 2 gives "b", while N 4 gives empty.
    const TStringArray fields = SplitString(Text, Delimiter);
    return N <= fields.size() ? fields.at(N - 1) : QString();
}

QString AnsiShortString(const QString &Text)
{
    const int codePage = CodePageSettings::ansiCodePage();
    QByteArray bytes = CodePage::encode(Text, codePage);
    if (bytes.size() > kShortStringBytes) {
        bytes.truncate(kShortStringBytes);
        // Drop a character the cut split: decoding must not grow a U+FFFD.
        while (!bytes.isEmpty() && CodePage::decode(bytes, codePage).endsWith(QChar(0xFFFD)))
            bytes.chop(1);
    }
    return CodePage::decode(bytes, codePage);
}
