#include "TdBuildDataInfo.h"

#include "platform/CodePage.h"
#include "platform/CodePageSettings.h"

#include <QtEndian>

#include <cstring>

namespace {

constexpr int SizeOffset = 64;
constexpr int TypeOffset = 68;
constexpr int IndexOffset = 72;
constexpr int PositionOffset = 80;

} // namespace

QString TdBuildDataInfo::name() const
{
    const int page = CodePageSettings::ansiCodePage();
    if (page == CodePage::Utf8 && !CodePage::isValidUtf8(DataName))
        return CodePage::decode(DataName, CodePageSettings::legacyAnsiCodePage());
    return CodePage::decode(DataName, page);
}

void TdBuildDataInfo::setName(const QString &name)
{
    const int page = CodePageSettings::ansiCodePage();
    // No page writes fewer than one byte per two UTF-16 units, so a longer
    // text can never fit; cutting it first keeps the loop below short.
    QString text = name.left(2 * MaxNameBytes + 2);
    if (text.size() < name.size() && text.back().isHighSurrogate())
        text.chop(1);
    QByteArray bytes = CodePage::encode(text, page);
    // Shorten by whole characters so a multi-byte character is never split.
    while (bytes.size() > MaxNameBytes && !text.isEmpty()) {
        int cut = 1;
        if (text.size() >= 2 && text.at(text.size() - 1).isLowSurrogate() && text.at(text.size() - 2).isHighSurrogate())
            cut = 2;
        text.chop(cut);
        bytes = CodePage::encode(text, page);
    }
    // A NUL would end the field early on reading; keep what precedes it.
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    DataName = bytes;
}

QByteArray TdBuildDataInfo::toBytes() const
{
    QByteArray record(RecordSize, '\0');
    char *p = record.data();
    std::memcpy(p, DataName.constData(), size_t(qMin<qsizetype>(DataName.size(), MaxNameBytes)));
    qToLittleEndian<qint32>(DataSize, p + SizeOffset);
    p[TypeOffset] = char(BuildType);
    qToLittleEndian<qint32>(Index, p + IndexOffset);
    qToLittleEndian<qint64>(Position, p + PositionOffset);
    return record;
}

TdBuildDataInfo TdBuildDataInfo::fromBytes(const char *record)
{
    TdBuildDataInfo info;
    // A name without its NUL is cut at the end of the field.
    info.DataName = QByteArray(record, qstrnlen(record, NameFieldSize));
    info.DataSize = qFromLittleEndian<qint32>(record + SizeOffset);
    info.BuildType = TdBuildType(quint8(record[TypeOffset]));
    info.Index = qFromLittleEndian<qint32>(record + IndexOffset);
    info.Position = qFromLittleEndian<qint64>(record + PositionOffset);
    return info;
}
