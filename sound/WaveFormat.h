#pragma once

#include "sound/WaveFormatEx.h"

#include <QByteArray>

// A complete format as handed to the output device: the fixed record followed
// by its cbSize extra bytes (for example the MPEG Layer-3 fields).
struct WaveFormat
{
    WaveFormatEx ex;
    QByteArray extra;

    // The record as one block of 18 + cbSize bytes.
    QByteArray toBytes() const { return ex.toBytes() + extra; }

    bool operator==(const WaveFormat &) const = default;
};
