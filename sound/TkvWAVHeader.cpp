/*
 * Reads the fixed 40-byte header record from little-endian bytes and tests its WAVE mark only.
 */
#include "sound/TkvWAVHeader.h"

#include <QtEndian>

#include <cstring>

TkvWAVHeader TkvWAVHeader::fromBytes(const char *data)
{
    TkvWAVHeader h;
    std::memcpy(h.RIFFHeader.data(), data, 4);
    h.FileSize = qFromLittleEndian<qint32>(data + 4);
    std::memcpy(h.WAVEHeader.data(), data + 8, 4);
    std::memcpy(h.FormatHeader.data(), data + 12, 4);
    h.FormatSize = qFromLittleEndian<qint32>(data + 16);
    // The 18-byte format record starts at byte 20, ending at 38.
    h.FormatEx = WaveFormatEx::fromBytes(data + 20);
    return h;
}

bool TkvWAVHeader::isWave() const
{
    return std::memcmp(WAVEHeader.data(), "WAVE", 4) == 0;
}
