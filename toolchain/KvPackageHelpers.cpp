#include "KvPackageHelpers.h"

#include "platform/CodePage.h"
#include "platform/CodePageSettings.h"
#include "toolchain/KvTextHelpers.h"
#include "toolchain/PeResourceReader.h"

namespace {

constexpr int kShortStringBytes = 250;

} // namespace

QString ReadPackageDescription(const QString &FileName, const WinePathMapper &paths)
{
    if (!paths.fileExists(FileName))
        return QString();
    return PeResourceReader::readDescription(paths.toHost(FileName));
}

QString ExtractFileNameOnly(const QString &FileName, bool WithPath, bool WithExt)
{
    const qsizetype cut = std::max(FileName.lastIndexOf(QLatin1Char('\\')), FileName.lastIndexOf(QLatin1Char(':')));
    const QString folder = FileName.left(cut + 1);
    QString name = FileName.mid(cut + 1);
    if (name.isEmpty())
        return QString();
    if (WithExt)
        return name;
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    return WithPath ? folder + name : name;
}

QString GetDelimitedField(const QString &Text, const QString &Delimiter, int N)
{
    if (N <= 0)
        return QString();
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
