#pragma once

#include "sound/TkvWAVHeader.h"
#include "sound/WaveFormat.h"

#include <QByteArray>

#include <optional>

// Finds the format and the sound data's byte range in a sound file image: first
// as RIFF/WAVE, else as MPEG audio. Every read is checked against the image, so
// any byte sequence is safe input.
class WaveFormatReader
{
public:
    struct Stream
    {
        WaveFormat format;
        qint64 dataStart = 0;
        qint64 dataEnd = 0; // never beyond the end of the image

        bool operator==(const Stream &) const = default;
    };

    static constexpr int MpegBlockSize = 4096;
    static constexpr quint16 MpegCodecDelay = 1393;

    // The 40-byte header, or nothing when the image is shorter.
    static std::optional<TkvWAVHeader> readHeader(const QByteArray &image);
    static std::optional<Stream> readRiffWave(const QByteArray &image);
    static std::optional<Stream> readMpeg(const QByteArray &image);
    // RIFF/WAVE first, MPEG when that fails.
    static std::optional<Stream> read(const QByteArray &image);

private:
    static std::optional<qint64> findDataChunk(const QByteArray &image, qint64 position, qint64 *dataSize);
    static std::optional<qint64> findMpegFrame(const QByteArray &image);
    static std::optional<WaveFormat> mpegFormat(const unsigned char *frameHeader);
};
