// The sound library's WAV reader and its decoder/resampler on arbitrary bytes.
// The library is a shared object of its own, so its sources are compiled in here.
#include "sound/libbass/BassChannel.cpp"
#include "sound/libbass/BassMemorySource.cpp"
#include "sound/libbass/BassWavReader.cpp"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    BassMemorySource header(data, size);
    BassWavFormat format;
    if (BassWavReader::read(header, format) != bass::BASS_OK)
        return 0;
    // What the reader found must lie inside the bytes it was given.
    if (format.dataOffset > size || format.dataLength > size - format.dataOffset || format.blockAlign == 0
        || format.dataLength % format.blockAlign != 0)
        std::abort();

    const std::uint32_t rates[] = {8000, 44100, 192000};
    const bass::DWORD flags = (size & 1) ? bass::BASS_SAMPLE_LOOP : 0;
    BassChannel channel(std::make_unique<BassMemorySource>(data, size), format, flags);
    channel.setPositionBytes(format.dataLength / 3);
    channel.play(false);
    std::vector<float> mix(2 * 256, 0.0f);
    for (int block = 0; block < 16 && channel.state() == BassChannel::State::Playing; ++block)
        channel.mixInto(mix.data(), 256, rates[size % 3]);
    for (float v : mix) {
        // Sixteen blocks of full-scale samples cannot sum past 16.
        if (!(v >= -16.0f && v <= 16.0f))
            std::abort();
    }
    if (channel.positionBytes() > channel.lengthBytes())
        std::abort();
    return 0;
}
