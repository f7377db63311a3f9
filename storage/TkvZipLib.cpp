/*
 * Compresses files and open devices into blocks that begin with an 8-byte little-endian size, and
 * restores them, by delegating the zlib work to ZlibCodec. Every public overload reads its whole
 * input into memory, runs compressBytes or decompressBytes, and writes the result; of the device
 * outputs, only those of Compress are truncated first. OldSize is set at the start of each
 * operation and is the divisor of every progress percentage, so a callback always reports against
 * the input of the same call.
 */
#include "TkvZipLib.h"

#include "storage/DeviceIo.h"
#include "storage/EStreamError.h"
#include "storage/ZlibCodec.h"

#include <QBuffer>
#include <QFile>
#include <QtEndian>

namespace {

bool isBlank(const QString &name)
{
    return name.trimmed().isEmpty();
}

} // namespace

void TkvZipLib::reportProgress(const ProgressEvent &event, qint64 position)
{
    // With OldSize zero no event fires, which keeps an empty input from dividing by zero; for
    // example position 512 of an OldSize of 2048 reports 25.
    if (event && OldSize > 0)
        event(this, qRound(double(position) * 100.0 / double(OldSize)));
}

QByteArray TkvZipLib::compressBytes(const QByteArray &input)
{
    OldSize = input.size();
    QByteArray block(SizePrefixBytes, '\0');
    // The size goes into the first SizePrefixBytes zero bytes, and the deflated stream is appended
    // directly after it.
    qToLittleEndian<qint64>(input.size(), block.data());
    block += ZlibCodec::deflate(input, [this](qint64 position) { reportProgress(CompressProgress, position); });
    return block;
}

QByteArray TkvZipLib::decompressBytes(const QByteArray &input)
{
    // OldSize here is the whole block, prefix included, since it is taken before the prefix is
    // split off.
    OldSize = input.size();
    if (input.size() < SizePrefixBytes)
        throw EStreamError::readError();
    // Only the low half of the size counts.
    const quint32 size = qFromLittleEndian<quint32>(input.constData());
    // The size read from the prefix is handed to inflateExactly, which refuses any size the
    // compressed bytes could not hold before growing a buffer for it.
    return ZlibCodec::inflateExactly(QByteArrayView(input).sliced(SizePrefixBytes), size,
                                     [this](qint64 position) { reportProgress(DeCompressProgress, position); });
}

void TkvZipLib::Compress(QIODevice *InStream, QIODevice *OutStream)
{
    const QByteArray block = compressBytes(DeviceIo::readAllFromStart(InStream));
    DeviceIo::truncate(OutStream);
    DeviceIo::writeAll(OutStream, block);
}

void TkvZipLib::Compress(const QString &InFile, const QString &OutFile)
{
    // A missing input file or an output name of only blanks returns silently, and nothing is
    // written.
    if (!QFile::exists(InFile) || isBlank(OutFile))
        return;
    DeviceIo::writeFile(OutFile, compressBytes(DeviceIo::readFile(InFile)));
}

void TkvZipLib::Compress(const QString &InFile, QIODevice *OutStream)
{
    if (!QFile::exists(InFile))
        return;
    const QByteArray block = compressBytes(DeviceIo::readFile(InFile));
    DeviceIo::truncate(OutStream);
    DeviceIo::writeAll(OutStream, block);
}

void TkvZipLib::Compress(QIODevice *InStream, const QString &OutFile)
{
    if (isBlank(OutFile))
        return;
    DeviceIo::writeFile(OutFile, compressBytes(DeviceIo::readAllFromStart(InStream)));
}

void TkvZipLib::DeCompress(QIODevice *InStream, QIODevice *OutStream)
{
    const QByteArray bytes = decompressBytes(DeviceIo::readAllFromStart(InStream));
    DeviceIo::writeAll(OutStream, bytes);
}

void TkvZipLib::DeCompress(const QString &InFile, const QString &OutFile)
{
    if (!QFile::exists(InFile) || isBlank(OutFile))
        return;
    DeviceIo::writeFile(OutFile, decompressBytes(DeviceIo::readFile(InFile)));
}

void TkvZipLib::DeCompress(const QString &InFile, QIODevice *OutStream)
{
    if (!QFile::exists(InFile))
        return;
    DeviceIo::writeAll(OutStream, decompressBytes(DeviceIo::readFile(InFile)));
}

void TkvZipLib::DeCompress(QIODevice *InStream, const QString &OutFile)
{
    if (isBlank(OutFile))
        return;
    DeviceIo::writeFile(OutFile, decompressBytes(DeviceIo::readAllFromStart(InStream)));
}
