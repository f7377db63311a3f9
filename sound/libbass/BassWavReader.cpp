/*
 * Parses the RIFF/WAVE header from a data source. read checks the 12-byte RIFF header and walks
 * the chunks to find the first "fmt " and "data" chunks. readFmt decodes the format fields and
 * checkFmt rejects layouts that are not played. Only after both pass is the caller's format
 * filled.
 */
#include "sound/libbass/BassWavReader.h"

#include "sound/libbass/BassDataSource.h"
#include "sound/libbass/BassTypes.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

std::uint16_t le16(const unsigned char *p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t le32(const unsigned char *p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8)
        | (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

} // namespace

int BassWavReader::read(BassDataSource &source, BassWavFormat &format)
{
    unsigned char riff[12];
    if (!source.read(0, riff, sizeof riff) || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0)
        return bass::BASS_ERROR_FILEFORM;

    // Walk the chunks; the RIFF size is ignored because writers often get it wrong.
    const std::uint64_t total = source.size();
    FmtChunk fmt;
    bool haveFmt = false;
    bool haveData = false;
    std::uint64_t dataOffset = 0;
    std::uint64_t dataLength = 0;
    std::uint64_t pos = 12;
    // total - pos is computed only after pos <= total holds, so a padded chunk ending past the
    // source stops the loop instead of underflowing.
    while (!(haveFmt && haveData) && pos <= total && total - pos >= 8) {
        unsigned char head[8];
        if (!source.read(pos, head, sizeof head))
            break;
        const std::uint64_t body = pos + 8;
        const std::uint64_t chunkSize = le32(head + 4);
        if (std::memcmp(head, "fmt ", 4) == 0 && !haveFmt) {
            if (!readFmt(source, body, chunkSize, fmt))
                return bass::BASS_ERROR_FILEFORM;
            haveFmt = true;
        } else if (std::memcmp(head, "data", 4) == 0 && !haveData) {
            // A data size past the end (a truncated file, or a streamed one that
            // never got its size) plays what is there.
            dataOffset = body;
            dataLength = std::min(chunkSize, total - body);
            haveData = true;
        }
        // Chunks are padded to an even length: a 15-byte chunk whose header is at 12 puts the next
        // header at 12 + 8 + 16 = 36.
        pos = body + chunkSize + (chunkSize & 1);
    }
    if (!haveFmt || !haveData)
        return bass::BASS_ERROR_FILEFORM;
    if (const int error = checkFmt(fmt); error != bass::BASS_OK)
        return error;

    format.channels = fmt.channels;
    format.sampleRate = fmt.sampleRate;
    format.bitsPerSample = fmt.bitsPerSample;
    format.blockAlign = fmt.blockAlign;
    format.dataOffset = dataOffset;
    // checkFmt makes blockAlign at least 1, so this trims a trailing partial frame without
    // dividing by zero: 1003 bytes of 16-bit stereo (blockAlign 4) become 1000.
    format.dataLength = dataLength - dataLength % fmt.blockAlign;
    return bass::BASS_OK;
}

bool BassWavReader::readFmt(BassDataSource &source, std::uint64_t offset, std::uint64_t chunkSize, FmtChunk &fmt)
{
    unsigned char raw[26];
    // Only the 16 bytes every fmt chunk has are read first; the extensible tail is read only when
    // the tag asks for it.
    if (chunkSize < 16 || !source.read(offset, raw, 16))
        return false;
    fmt.formatTag = le16(raw);
    fmt.channels = le16(raw + 2);
    fmt.sampleRate = le32(raw + 4);
    fmt.blockAlign = le16(raw + 12);
    fmt.bitsPerSample = le16(raw + 14);
    // An extensible chunk must be at least 40 bytes and declare an extension size of at least 22
    // before offset 24 is read as the real tag.
    if (fmt.formatTag == kFormatExtensible) {
        // The real format is the first two bytes of the sub-format GUID.
        if (chunkSize < 40 || !source.read(offset + 16, raw + 16, 10) || le16(raw + 16) < 22)
            return false;
        fmt.formatTag = le16(raw + 24);
    }
    return true;
}

int BassWavReader::checkFmt(const FmtChunk &fmt)
{
    if (fmt.formatTag != kFormatPcm)
        return bass::BASS_ERROR_FILEFORM;
    if ((fmt.channels != 1 && fmt.channels != 2) || (fmt.bitsPerSample != 8 && fmt.bitsPerSample != 16)
        || fmt.sampleRate == 0 || fmt.sampleRate > kMaxSampleRate)
        return bass::BASS_ERROR_FORMAT;
    // Only the exact frame size is accepted; for example, 2 channels of 16 bits need blockAlign 4.
    if (fmt.blockAlign != fmt.channels * fmt.bitsPerSample / 8)
        return bass::BASS_ERROR_FILEFORM;
    return bass::BASS_OK;
}
