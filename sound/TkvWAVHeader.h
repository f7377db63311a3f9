#pragma once

#include "sound/WaveFormatEx.h"

#include <QByteArray>
#include <QtGlobal>

#include <array>

// The first 40 bytes of a sound, read as one record: the RIFF header, the
// WAVE mark and the start of the format chunk. Only WAVEHeader is checked;
// the other marks are kept as read.
struct TkvWAVHeader
{
    static constexpr int Size = 40;

    std::array<char, 4> RIFFHeader{};
    qint32 FileSize = 0;
    std::array<char, 4> WAVEHeader{};
    std::array<char, 4> FormatHeader{};
    qint32 FormatSize = 0;
    WaveFormatEx FormatEx;
    // Bytes 38..39 fill the record to 40 bytes and are not kept.

    // data must hold at least Size bytes.
    static TkvWAVHeader fromBytes(const char *data);

    bool isWave() const;

    bool operator==(const TkvWAVHeader &) const = default;
};
