#pragma once

#include <QByteArray>
#include <QtGlobal>

// The 18-byte waveform format record (little-endian on disk and on the wire):
// tag, channels, rate, average bytes per second, block align, bits, extra size.
struct WaveFormatEx
{
    static constexpr int Size = 18;

    static constexpr quint16 TagPcm = 0x0001;
    static constexpr quint16 TagIeeeFloat = 0x0003;
    static constexpr quint16 TagMpegLayer3 = 0x0055;
    static constexpr quint16 TagExtensible = 0xFFFE;

    quint16 wFormatTag = 0;
    quint16 nChannels = 0;
    quint32 nSamplesPerSec = 0;
    quint32 nAvgBytesPerSec = 0;
    quint16 nBlockAlign = 0;
    quint16 wBitsPerSample = 0;
    quint16 cbSize = 0;

    // data must hold at least Size bytes.
    static WaveFormatEx fromBytes(const char *data);
    QByteArray toBytes() const;

    bool operator==(const WaveFormatEx &) const = default;
};
