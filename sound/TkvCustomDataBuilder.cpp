/*
 * Builds, saves, loads and unpacks a data pack that is held whole in memory. WriteStream appends
 * blobs to the data area and records for them. planSave lays out data, records and header as one
 * image and, when compression is on, puts a little-endian length and a zlib stream of it in front.
 * commitSave installs that image only after the write succeeded. Loading runs the other way:
 * unpackImage inflates, parseImage reads the header from the end and the record table before it
 * into a LoadedPack, and commitLoad swaps it in and fires the events. Extract and ExtractAll copy
 * entries out through entryContent, which checks each record's range against the held image.
 */
#include "TkvCustomDataBuilder.h"

#include "platform/CodePage.h"
#include "platform/CodePageSettings.h"
#include "platform/EConvertError.h"
#include "platform/EListError.h"
#include "storage/DeviceIo.h"
#include "storage/EStreamError.h"
#include "storage/ZlibCodec.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtEndian>

#include <limits>

namespace {

constexpr qint64 SecondsPerDay = 86400;
// A header with a non-zero Size places the table one record nearer the end.
constexpr int ShiftedTableGap = TdBuildHeader::RecordSize - TdBuildDataInfo::RecordSize;

// The entry name as a path below the extraction folder, or empty when it is
// absolute, climbs out with "..", or names nothing.
QString safeRelativePath(const QString &name)
{
    QString path = name;
    // Backslashes become slashes first, so the checks below see one separator; "..\x" becomes
    // "../x" and is refused.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (path.startsWith(QLatin1Char('/')) || drive.match(path).hasMatch())
        return {};
    QStringList parts;
    // Empty parts from doubled or trailing slashes are dropped and "." parts skipped, so "a//./b/"
    // gives "a/b" and "./" gives empty.
    for (const QString &part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".."))
            return {};
        if (part != QLatin1String("."))
            parts << part;
    }
    return parts.join(QLatin1Char('/'));
}

} // namespace

TkvCustomDataBuilder::TkvCustomDataBuilder() = default;
TkvCustomDataBuilder::~TkvCustomDataBuilder() = default;

qint32 TkvCustomDataBuilder::TagFromLocalTime(const QDateTime &now)
{
    // Day 0 is 1899-12-30, so 1900-01-01 00:00:10 gives 2*86400 + 10 = 172810.
    static const QDate epoch(1899, 12, 30);
    const QTime time = now.time();
    const qint64 seconds = epoch.daysTo(now.date()) * SecondsPerDay + time.hour() * 3600 + time.minute() * 60 + time.second();
    // Going through unsigned keeps the low 32 bits without signed overflow; 3,000,000,000 seconds
    // comes out as 3,000,000,000 - 4,294,967,296 = -1,294,967,296.
    return qint32(quint32(quint64(seconds)));
}

bool TkvCustomDataBuilder::WriteStream(QIODevice *InStream, const QString &DataName, TdBuildType bt)
{
    QByteArray content;
    try {
        // An EStreamError from reading becomes false, and nothing is added.
        content = DeviceIo::readAllFromStart(InStream);
    } catch (const EStreamError &) {
        return false;
    }
    // Sizes and positions in the table are 32-bit fields, so a blob over the qint32 maximum, or a
    // table already that long, is refused.
    if (content.isEmpty() || content.size() > std::numeric_limits<qint32>::max()
        || FdfBuildDataInfos.size() >= std::numeric_limits<qint32>::max())
        return false;
    TdBuildDataInfo info;
    info.setName(DataName);
    info.BuildType = bt;
    // The table position at the time of the append; findEntry later matches on this field, not on
    // the position.
    info.Index = qint32(FdfBuildDataInfos.size());
    // Where the bytes land, also when the data stream already holds a whole image.
    info.Position = FDataStream.size();
    info.DataSize = qint32(content.size());
    FDataStream += content;
    FdfBuildDataInfos.append(info);
    return true;
}

bool TkvCustomDataBuilder::WriteFile(const QString &FileName, const QString &DataName, TdBuildType bt)
{
    // A file that cannot be opened throws from here, outside WriteStream's own catch.
    QByteArray content = DeviceIo::readFile(FileName);
    QBuffer buffer(&content);
    buffer.open(QIODevice::ReadOnly);
    return WriteStream(&buffer, DataName, bt);
}

TkvCustomDataBuilder::SavePlan TkvCustomDataBuilder::planSave() const
{
    SavePlan plan;
    plan.tag = FTag;
    plan.header.Size = HeaderSize();
    // Tag 0 asks for a fresh tag from the clock, also stored as decimal text so a loader passing
    // ATag 0 can recover it; a non-zero tag leaves TagText as the default header has it.
    if (plan.tag == 0) {
        plan.tag = TagFromLocalTime(QDateTime::currentDateTime());
        plan.header.TagText = QByteArray::number(plan.tag);
    }
    plan.header.Tag = plan.tag;
    plan.header.Count = qint32(FdfBuildDataInfos.size());

    plan.image.reserve(FDataStream.size() + FdfBuildDataInfos.size() * TdBuildDataInfo::RecordSize + TdBuildHeader::RecordSize);
    plan.image += FDataStream;
    for (const TdBuildDataInfo &info : FdfBuildDataInfos)
        plan.image += info.toBytes();
    // The header goes last, so a loader finds it at a fixed distance from the end.
    plan.image += plan.header.toBytes();

    if (!FEnabeldCompress) {
        plan.fileBytes = plan.image;
        return plan;
    }
    // The length in front of the zlib stream is a signed 32-bit number.
    if (plan.image.size() > std::numeric_limits<qint32>::max())
        throw EStreamError::writeError();
    // A 1000-byte image gives the prefix E8 03 00 00, followed by the deflated image.
    plan.fileBytes = QByteArray(LengthPrefixBytes, '\0');
    qToLittleEndian<qint32>(qint32(plan.image.size()), plan.fileBytes.data());
    plan.fileBytes += ZlibCodec::deflate(plan.image);
    return plan;
}

void TkvCustomDataBuilder::commitSave(const SavePlan &plan)
{
    // Runs only after the bytes were written; from now on FDataStream is the whole image, so a
    // later WriteStream appends after the old header.
    FTag = plan.tag;
    FMDataInfo = plan.header;
    FDataStream = plan.image;
    FDataSize = FDataStream.size();
    if (OnSaveDataComplete)
        OnSaveDataComplete(this);
}

bool TkvCustomDataBuilder::SaveToStream(QIODevice *OutStream)
{
    // Any std::exception from planning, compressing or writing gives false with the builder
    // unchanged; bytes that already reached OutStream are not taken back here.
    try {
        const SavePlan plan = planSave();
        DeviceIo::writeAll(OutStream, plan.fileBytes);
        commitSave(plan);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool TkvCustomDataBuilder::SaveToFile(const QString &Filename)
{
    try {
        const SavePlan plan = planSave();
        DeviceIo::writeFile(Filename, plan.fileBytes);
        commitSave(plan);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

QByteArray TkvCustomDataBuilder::unpackImage(const QByteArray &fileBytes) const
{
    if (fileBytes.size() < LengthPrefixBytes)
        throw EStreamError::readError();
    // A negative length is refused before inflating; the rest after the 4-byte prefix is inflated
    // with that length as the expected size.
    const qint32 length = qFromLittleEndian<qint32>(fileBytes.constData());
    if (length < 0)
        throw EStreamError::readError();
    return ZlibCodec::inflateExactly(QByteArrayView(fileBytes).sliced(LengthPrefixBytes), length);
}

bool TkvCustomDataBuilder::parseImage(int ATag, QByteArray image, LoadedPack &pack) const
{
    const qint64 size = image.size();
    // Too short to hold even the header.
    if (size < TdBuildHeader::RecordSize)
        throw EStreamError::readError();
    pack.header = TdBuildHeader::fromBytes(image.constData() + size - TdBuildHeader::RecordSize);
    // With ATag 0 the expected tag comes from TagText, decoded with the ANSI code page and
    // trimmed: " 12345" gives 12345, and text that is not a decimal integer throws EConvertError.
    if (ATag == 0) {
        const QString text = CodePage::decode(pack.header.TagText, CodePageSettings::ansiCodePage()).trimmed();
        bool ok = false;
        ATag = text.toInt(&ok, 10);
        if (!ok)
            throw EConvertError::invalidValue(text, "integer");
    }
    // A tag mismatch is not an error: pack is left unfilled, so nothing gets committed.
    if (ATag != pack.header.Tag)
        return false;

    const qint64 count = pack.header.Count;
    // Distance from the end to the first record: with Size 0 and 3 entries it is 3*88 + 276 = 540,
    // with Size 1 or more it is 3*88 + 188 = 452.
    const qint64 tail = pack.header.Size >= 1 ? ShiftedTableGap : TdBuildHeader::RecordSize;
    const qint64 tableFromEnd = count * TdBuildDataInfo::RecordSize + tail;
    // In qint64, count*88 cannot overflow for any 32-bit count; a negative count or a table longer
    // than the image is a read error, while record contents are checked later by entryContent.
    if (count < 0 || tableFromEnd > size)
        throw EStreamError::readError();
    const char *record = image.constData() + size - tableFromEnd;
    pack.entries.reserve(count);
    for (qint64 i = 0; i < count; ++i, record += TdBuildDataInfo::RecordSize)
        pack.entries.append(TdBuildDataInfo::fromBytes(record));
    pack.image = std::move(image);
    return true;
}

void TkvCustomDataBuilder::commitLoad(LoadedPack &pack)
{
    // Replaces state only now, so an exception from unpacking or parsing leaves the held pack
    // unchanged.
    FMDataInfo = pack.header;
    FdfBuildDataInfos = std::move(pack.entries);
    FDataStream = std::move(pack.image);
    FDataSize = FDataStream.size();
    if (OnLoadProgress) {
        for (qsizetype i = 0; i < FdfBuildDataInfos.size(); ++i) {
            const TdBuildDataInfo &info = FdfBuildDataInfos.at(i);
            // The FileIndex passed is the table position, not the record's Index field.
            OnLoadProgress(int(i), info.name(), quint32(info.DataSize));
        }
    }
    if (OnLoadDataComplete)
        OnLoadDataComplete(this);
}

bool TkvCustomDataBuilder::LoadFromStream(int ATag, QIODevice *InStream)
{
    const QByteArray bytes = DeviceIo::readAllFromStart(InStream);
    if (bytes.isEmpty())
        return false;
    LoadedPack pack;
    // The compression setting has to match how the pack was saved, because the bytes are parsed
    // either as a length-prefixed zlib stream or as a bare image.
    if (!parseImage(ATag, FEnabeldCompress ? unpackImage(bytes) : bytes, pack))
        return false;
    commitLoad(pack);
    return true;
}

bool TkvCustomDataBuilder::LoadFromFile(int ATag, const QString &Filename)
{
    QFile file(Filename);
    // A directory or a missing path gives false before opening; exceptions from LoadFromStream
    // become false below.
    if (!QFileInfo(Filename).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    try {
        return LoadFromStream(ATag, &file);
    } catch (const std::exception &) {
        return false;
    }
}

const TdBuildDataInfo *TkvCustomDataBuilder::findEntry(int Index) const
{
    // A linear search on the Index field; with duplicate values the first in table order wins.
    if (Index < 0)
        return nullptr;
    for (const TdBuildDataInfo &info : FdfBuildDataInfos) {
        if (info.Index == Index)
            return &info;
    }
    return nullptr;
}

QByteArray TkvCustomDataBuilder::entryContent(const TdBuildDataInfo &info) const
{
    // Records of a loaded pack are not trusted to stay inside the image.
    if (info.Position < 0 || info.DataSize < 0 || info.Position > FDataStream.size() - info.DataSize)
        throw EStreamError::readError();
    return FDataStream.mid(qsizetype(info.Position), info.DataSize);
}

bool TkvCustomDataBuilder::Extract(int Index, QIODevice *OutStream) const
{
    const TdBuildDataInfo *info = findEntry(Index);
    if (!info || !OutStream)
        return false;
    try {
        const QByteArray content = entryContent(*info);
        DeviceIo::writeAll(OutStream, content);
        // An empty entry counts as success only when a random-access OutStream already holds data;
        // to a sequential stream it gives false.
        return !content.isEmpty() || (!OutStream->isSequential() && OutStream->size() > 0);
    } catch (const std::exception &) {
        return false;
    }
}

bool TkvCustomDataBuilder::Extract(int Index, const QString &FileName) const
{
    const TdBuildDataInfo *info = findEntry(Index);
    if (!info)
        return false;
    try {
        const QByteArray content = entryContent(*info);
        DeviceIo::writeFile(FileName, content);
        // An empty entry still writes an empty file but gives false.
        return !content.isEmpty();
    } catch (const std::exception &) {
        return false;
    }
}

bool TkvCustomDataBuilder::ExtractAll(const QString &OutPath)
{
    // A missing folder or an empty table gives false without writing anything.
    if (!QFileInfo(OutPath).isDir() || FdfBuildDataInfos.isEmpty())
        return false;
    const QDir base(OutPath);
    bool allWritten = true;
    try {
        for (qsizetype i = 0; i < FdfBuildDataInfos.size(); ++i) {
            const TdBuildDataInfo &info = FdfBuildDataInfos.at(i);
            const QString relative = safeRelativePath(info.name());
            // A refused name makes the result false, but the other entries are still written.
            if (relative.isEmpty()) {
                allWritten = false;
                continue;
            }
            const QString target = base.filePath(relative);
            const QString folder = QFileInfo(target).absolutePath();
            // A folder that cannot be made skips the entry, as a missing one would.
            if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir())
                continue;
            const QByteArray content = entryContent(info);
            DeviceIo::writeFile(target, content);
            if (OnExtractProgress)
                OnExtractProgress(int(i), target, quint32(content.size()));
        }
    } catch (const std::exception &) {
        return false;
    }
    return allWritten;
}

void TkvCustomDataBuilder::Clear()
{
    // FMDataInfo is kept, so Header still shows the last header read or written.
    FdfBuildDataInfos.clear();
    FDataStream.clear();
    FDataSize = 0;
    FTag = 0;
}

QStringList TkvCustomDataBuilder::Files() const
{
    QStringList names;
    names.reserve(FdfBuildDataInfos.size());
    for (const TdBuildDataInfo &info : FdfBuildDataInfos)
        names << info.name();
    return names;
}

QString TkvCustomDataBuilder::FileNames(int Index) const
{
    // Here Index is the table position, unlike Extract and DataInfos, which match the Index field.
    EListError::check(Index, FdfBuildDataInfos.size());
    return FdfBuildDataInfos.at(Index).name();
}

void TkvCustomDataBuilder::SetFileNames(int Index, const QString &Value)
{
    EListError::check(Index, FdfBuildDataInfos.size());
    FdfBuildDataInfos[Index].setName(Value);
}

TdBuildDataInfo TkvCustomDataBuilder::DataInfos(int Index) const
{
    const TdBuildDataInfo *info = findEntry(Index);
    return info ? *info : TdBuildDataInfo{};
}
