#pragma once

#include <cstdint>

// The PCM layout of a stream and where its samples lie in the source.
struct BassWavFormat
{
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint16_t blockAlign = 0; // bytes of one frame (all channels)
    std::uint64_t dataOffset = 0;
    std::uint64_t dataLength = 0; // whole frames only

    std::uint64_t frameCount() const { return blockAlign ? dataLength / blockAlign : 0; }
};
