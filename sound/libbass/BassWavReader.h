#pragma once

#include "sound/libbass/BassWavFormat.h"

class BassDataSource;

// Reads the RIFF/WAVE header of a source: 8- or 16-bit PCM, mono or stereo.
class BassWavReader
{
public:
    // Returns BASS_OK and fills `format`, or the library's error code:
    // BASS_ERROR_FILEFORM for data that is not a WAV file we can read,
    // BASS_ERROR_FORMAT for PCM with a sample layout we do not play.
    static int read(BassDataSource &source, BassWavFormat &format);

    // The highest sample rate we accept; anything above is not audio we can resample.
    static constexpr std::uint32_t kMaxSampleRate = 1'000'000;

private:
    struct FmtChunk
    {
        std::uint16_t formatTag = 0;
        std::uint16_t channels = 0;
        std::uint32_t sampleRate = 0;
        std::uint16_t blockAlign = 0;
        std::uint16_t bitsPerSample = 0;
    };

    static bool readFmt(BassDataSource &source, std::uint64_t offset, std::uint64_t chunkSize, FmtChunk &fmt);
    static int checkFmt(const FmtChunk &fmt);
};
