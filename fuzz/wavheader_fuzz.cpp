// Arbitrary bytes as a sound image: the header reader, the RIFF/WAVE and MPEG
// attempts and the wave's length arithmetic must stay inside the bytes.
#include "storage/EStreamError.h"
#include "sound/TkvWave.h"
#include "sound/WaveFormatReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void checkStream(const std::optional<WaveFormatReader::Stream> &stream, qsizetype size)
{
    if (!stream)
        return;
    check(stream->dataStart >= 0 && stream->dataStart <= stream->dataEnd && stream->dataEnd <= size);
    check(stream->format.extra.size() == stream->format.ex.cbSize);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray image = QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    check(WaveFormatReader::readHeader(image).has_value() == (size >= 40));
    checkStream(WaveFormatReader::readRiffWave(image), image.size());
    checkStream(WaveFormatReader::readMpeg(image), image.size());
    checkStream(WaveFormatReader::read(image), image.size());

    TkvWave wave;
    try {
        wave.LoadFromStream(image);
        check(wave.FileSize() == size);
    } catch (const EStreamError &) {
        check(size > 0 && size < 40 && wave.FileSize() == 0);
    }
    return 0;
}
