#pragma once

#include <QString>

#include <functional>

class QIODevice;

// A small stream compressor. Its block: the uncompressed size as a 64-bit
// little-endian integer, then a zlib stream of the bytes at the highest level.
//
// Reports nothing itself: a missing input file is ignored; a damaged block
// throws EZlibError, a short one EStreamError, and an output file that cannot
// be written EStreamError. Streams must be open; input is read from its start.
class TkvZipLib
{
public:
    static constexpr int SizePrefixBytes = 8;

    // Percentage of OldSize reached by the zlib stream, rounded. Inflating
    // compares output bytes with the compressed input's size, so it can pass 100.
    using ProgressEvent = std::function<void(TkvZipLib *Sender, int lProgress)>;

    // Size of the input of the current (or last) operation.
    qint64 OldSize = 0;
    ProgressEvent CompressProgress;
    ProgressEvent DeCompressProgress;

    // The output stream is emptied first and then holds exactly the block.
    void Compress(const QString &InFile, const QString &OutFile);
    void Compress(const QString &InFile, QIODevice *OutStream);
    void Compress(QIODevice *InStream, QIODevice *OutStream);
    void Compress(QIODevice *InStream, const QString &OutFile);

    // The inflated bytes are appended to the output stream at its current
    // position; an output file is replaced as a whole.
    void DeCompress(const QString &InFile, const QString &OutFile);
    void DeCompress(const QString &InFile, QIODevice *OutStream);
    void DeCompress(QIODevice *InStream, QIODevice *OutStream);
    void DeCompress(QIODevice *InStream, const QString &OutFile);

private:
    QByteArray compressBytes(const QByteArray &input);
    QByteArray decompressBytes(const QByteArray &input);
    void reportProgress(const ProgressEvent &event, qint64 position);
};
