/*
 * Locates the playable byte range in a sound image, as RIFF/WAVE first and as MPEG audio
 * otherwise. A RIFF image gives its fixed format record, any extra format bytes, and a data range
 * found by walking chunks from the end of the format chunk. An MPEG image gives a format
 * synthesised from its first frame header and a range from that frame to the image's end. Every
 * offset is compared with the image size before it is read.
 */
#include "sound/WaveFormatReader.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {

constexpr int ChunkHeaderSize = 8;
// Format data begins at byte 20: 12 bytes of RIFF header and WAVE mark, then the 8-byte chunk
// header.
constexpr qint64 FormatChunkBody = 20;
// 20 + 18: the extra format bytes follow the fixed record.
constexpr qint64 ExtraFormatBytes = 38;

// RIFF chunks start on even offsets: an odd-sized chunk is followed by a pad byte.
qint64 padded(qint64 size)
{
    // padded(17) is 18, padded(16) stays 16.
    return size + (size & 1);
}

bool isMpegSync(unsigned char first, unsigned char second)
{
    // A 0xFF byte, then a byte with its top four bits set and its 0x06 bits not both zero.
    return first == 0xFF && (second & 0xF0) == 0xF0 && (second & 0x06) != 0;
}

} // namespace

std::optional<TkvWAVHeader> WaveFormatReader::readHeader(const QByteArray &image)
{
    if (image.size() < TkvWAVHeader::Size)
        return std::nullopt;
    return TkvWAVHeader::fromBytes(image.constData());
}

std::optional<WaveFormatReader::Stream> WaveFormatReader::readRiffWave(const QByteArray &image)
{
    const std::optional<TkvWAVHeader> header = readHeader(image);
    if (!header || !header->isWave())
        return std::nullopt;

    Stream stream;
    stream.format.ex = header->FormatEx;
    // With a 16-byte format chunk, the bytes read as cbSize belong to the next chunk, so they are
    // discarded.
    if (header->FormatEx.wFormatTag == WaveFormatEx::TagPcm
        || header->FormatSize < WaveFormatEx::Size) {
        // PCM has no extra bytes, and a shorter format chunk has no cbSize field at all.
        stream.format.ex.cbSize = 0;
    } else {
        const qint64 extraSize = header->FormatEx.cbSize;
        // Extra bytes claimed beyond the image end make the image unreadable as RIFF/WAVE.
        if (ExtraFormatBytes + extraSize > image.size())
            return std::nullopt;
        stream.format.extra = image.mid(ExtraFormatBytes, extraSize);
    }

    qint64 dataSize = 0;
    // A 16-byte format chunk ends at 20 + 16 = 36, where the next chunk header starts.
    const qint64 formatEnd = FormatChunkBody + padded(header->FormatSize);
    const std::optional<qint64> dataStart = findDataChunk(image, formatEnd, &dataSize);
    if (!dataStart)
        return std::nullopt;
    stream.dataStart = *dataStart;
    // A data chunk claiming more than the image holds is cut to the bytes present.
    stream.dataEnd = std::min<qint64>(*dataStart + dataSize, image.size());
    return stream;
}

std::optional<qint64> WaveFormatReader::findDataChunk(const QByteArray &image, qint64 position, qint64 *dataSize)
{
    // A negative FormatSize from a damaged header leads here with a negative start.
    if (position < 0)
        return std::nullopt;
    // Sizes are unsigned, so every step moves forward and the walk ends.
    while (position + ChunkHeaderSize <= image.size()) {
        const char *chunk = image.constData() + position;
        const quint32 size = qFromLittleEndian<quint32>(chunk + 4);
        position += ChunkHeaderSize;
        // The first chunk marked data wins; any later one is never seen.
        if (std::memcmp(chunk, "data", 4) == 0) {
            *dataSize = size;
            return position;
        }
        position += padded(size);
    }
    return std::nullopt;
}

std::optional<WaveFormatReader::Stream> WaveFormatReader::readMpeg(const QByteArray &image)
{
    const std::optional<qint64> frame = findMpegFrame(image);
    if (!frame)
        return std::nullopt;
    const auto *frameHeader = reinterpret_cast<const unsigned char *>(image.constData() + *frame);
    const std::optional<WaveFormat> format = mpegFormat(frameHeader);
    if (!format)
        return std::nullopt;
    // MPEG data runs from the first frame header to the end of the image.
    return Stream{*format, *frame, image.size()};
}

std::optional<qint64> WaveFormatReader::findMpegFrame(const QByteArray &image)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(image.constData());
    qint64 blockStart = 0;
    for (;;) {
        // For a 10 000-byte image, blocks start at 0, 4093 and 8186; the next start, 9997, leaves
        // 3 bytes and ends the search.
        const qint64 count = std::min<qint64>(MpegBlockSize, image.size() - blockStart);
        if (count < 5)
            return std::nullopt;
        // Blocks overlap by three bytes, so every four-byte header lies wholly
        // inside one block.
        for (qint64 i = 0; i + 4 <= count; ++i) {
            if (isMpegSync(bytes[blockStart + i], bytes[blockStart + i + 1]))
                return blockStart + i;
        }
        blockStart += count - 3;
    }
}

std::optional<WaveFormat> WaveFormatReader::mpegFormat(const unsigned char *frameHeader)
{
    static constexpr quint32 SampleRates[] = {44100, 48000, 32000};
    static constexpr quint32 BitRates[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};

    // Bits 2..3 of the third header byte pick the sample rate, bits 4..7 the bit rate; index 3 and
    // the zero table entries are rejected.
    const unsigned rateIndex = (frameHeader[2] >> 2) & 0x03;
    const quint32 kbits = BitRates[frameHeader[2] >> 4];
    if (rateIndex == 3 || kbits == 0)
        return std::nullopt;

    WaveFormat format;
    format.ex.wFormatTag = WaveFormatEx::TagMpegLayer3;
    // Channel mode 3 gives one channel, every other mode two.
    format.ex.nChannels = (frameHeader[3] >> 6) == 3 ? 1 : 2;
    format.ex.nSamplesPerSec = SampleRates[rateIndex];
    // 128 kbit/s gives 16 000 bytes a second.
    format.ex.nAvgBytesPerSec = kbits * 1000 / 8;
    format.ex.nBlockAlign = 1;
    format.ex.wBitsPerSample = 0;
    format.ex.cbSize = 12;

    const quint32 paddingFlags = (frameHeader[2] & 0x02) ? 1 : 2;
    const quint32 samplesPerFrame = format.ex.nSamplesPerSec >= 32000 ? 1152 : 576;
    // At 128 kbit/s and 44 100 Hz, 1152 × 16 000 / 44 100 rounds down to 417 bytes.
    const auto blockSize = static_cast<quint16>(samplesPerFrame * format.ex.nAvgBytesPerSec / format.ex.nSamplesPerSec);

    format.extra = QByteArray(12, '\0');
    char *p = format.extra.data();
    qToLittleEndian<quint16>(1, p);               // wID: MPEG layer-3
    qToLittleEndian<quint32>(paddingFlags, p + 2); // fdwFlags
    qToLittleEndian<quint16>(blockSize, p + 6);    // nBlockSize
    qToLittleEndian<quint16>(1, p + 8);            // nFramesPerBlock
    qToLittleEndian<quint16>(MpegCodecDelay, p + 10);
    return format;
}

std::optional<WaveFormatReader::Stream> WaveFormatReader::read(const QByteArray &image)
{
    // Bytes that fail as RIFF/WAVE, a WAVE image without a data chunk included, are still scanned
    // for MPEG frames.
    if (std::optional<Stream> stream = readRiffWave(image))
        return stream;
    return readMpeg(image);
}
