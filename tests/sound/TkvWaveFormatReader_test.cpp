/*
 * Checks WaveFormatReader against byte images built with the shared wave test helpers. readHeader
 * decodes the fixed RIFF record at the start of an image. readRiffWave walks the chunks to find
 * the format record and the data range. readMpeg scans for the first usable MPEG frame header and
 * describes the stream as a Layer 3 format. read tries the RIFF parse before the MPEG scan, and
 * the malformed images check that bad input gives an empty result and that any accepted range
 * stays inside the image.
 */
#include "TkvWaveTestSupport.h"

#include "sound/WaveFormatReader.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace wavetest;

namespace {

TEST(TkvWaveHeader, ReadsTheFortyByteRecordLittleEndian)
{
    // 2 channels of 16 bits give a block align of 2 * 2 = 4 and 44100 * 4 = 176400 bytes per
    // second, and FileSize counts everything after its own 8 bytes.
    const QByteArray image = pcmWav(2, 44100, 16, pattern(100));
    const auto header = WaveFormatReader::readHeader(image);
    ASSERT_TRUE(header);
    EXPECT_EQ(0, std::memcmp(header->RIFFHeader.data(), "RIFF", 4));
    EXPECT_EQ(image.size() - 8, header->FileSize);
    EXPECT_TRUE(header->isWave());
    EXPECT_EQ(0, std::memcmp(header->FormatHeader.data(), "fmt ", 4));
    EXPECT_EQ(16, header->FormatSize);
    EXPECT_EQ(1, header->FormatEx.wFormatTag);
    EXPECT_EQ(2, header->FormatEx.nChannels);
    EXPECT_EQ(44100u, header->FormatEx.nSamplesPerSec);
    EXPECT_EQ(176400u, header->FormatEx.nAvgBytesPerSec);
    EXPECT_EQ(4, header->FormatEx.nBlockAlign);
    EXPECT_EQ(16, header->FormatEx.wBitsPerSample);

    // The header record needs 40 bytes: one byte short fails, exactly 40 is enough.
    EXPECT_FALSE(WaveFormatReader::readHeader(image.left(39)));
    EXPECT_TRUE(WaveFormatReader::readHeader(image.left(40)));
}

TEST(TkvWaveRiff, PcmFormatHasNoExtraBytesAndDataFollowsTheHeader)
{
    const QByteArray data = pattern(1000);
    const QByteArray image = pcmWav(2, 44100, 16, data);
    const auto stream = WaveFormatReader::readRiffWave(image);
    ASSERT_TRUE(stream);
    EXPECT_EQ(0, stream->format.ex.cbSize);
    EXPECT_TRUE(stream->format.extra.isEmpty());
    // cbSize is written even for PCM, so the format serialises to 16 + 2 = 18 bytes.
    EXPECT_EQ(18, stream->format.toBytes().size());
    // 12 bytes of RIFF header, 8 + 16 of format chunk and 8 of data chunk header put the data at
    // 44; its 1000 bytes end at 1044.
    EXPECT_EQ(44, stream->dataStart);
    EXPECT_EQ(1044, stream->dataEnd);
}

TEST(TkvWaveRiff, OtherChunksBeforeDataAreSkipped)
{
    const QByteArray data = pattern(300);
    // An odd-sized LIST chunk is followed by its pad byte.
    const QByteArray list = chunk("LIST", "INFOISFT\x05\0\0\0abcd\0");
    // The LIST payload is 4 + 4 + 4 + 5 = 17 bytes, odd, so the walk must step over one pad byte
    // to land on the fact chunk.
    const QByteArray fact = chunk("fact", le32(150));
    const QByteArray image = pcmWav(1, 22050, 16, data, {list, fact});
    const auto stream = WaveFormatReader::readRiffWave(image);
    ASSERT_TRUE(stream);
    // The data chunk is last in the image, so its bytes start 300 from the end, after both extra
    // chunks and the LIST pad byte.
    EXPECT_EQ(image.size() - 300, stream->dataStart);
    EXPECT_EQ(data, image.mid(stream->dataStart, stream->dataEnd - stream->dataStart));
}

TEST(TkvWaveRiff, NonPcmFormatsCarryTheirExtraBytes)
{
    // Extensible record: cbSize 22 and 22 bytes behind it.
    QByteArray extra = le16(24) + le32(3) + le32(1) + QByteArray("\0\0\x10\0\x80\0\0\xAA\0\x38\x9B\x71", 12);
    // The body is the 16 format bytes with tag 0xFFFE, then cbSize 22 and the 22 extra bytes (2 +
    // 4 + 4 + 12).
    const QByteArray body = pcmFormatBody(2, 48000, 32, 0xFFFE) + le16(22) + extra;
    const auto stream = WaveFormatReader::readRiffWave(wavImage(body, pattern(64)));
    ASSERT_TRUE(stream);
    EXPECT_EQ(22, stream->format.ex.cbSize);
    EXPECT_EQ(extra, stream->format.extra);
    // 18 bytes of fixed record plus 22 extra bytes.
    EXPECT_EQ(40, stream->format.toBytes().size());

    // A 16-byte format chunk has no cbSize field: the bytes after it belong to
    // the next chunk and are not taken as extra format bytes.
    const auto floatStream = WaveFormatReader::readRiffWave(wavImage(pcmFormatBody(1, 48000, 32, 3), pattern(64)));
    ASSERT_TRUE(floatStream);
    EXPECT_EQ(0, floatStream->format.ex.cbSize);
    EXPECT_TRUE(floatStream->format.extra.isEmpty());
    // Same data offset as plain PCM, since the format chunk is still 16 bytes.
    EXPECT_EQ(44, floatStream->dataStart);
}

// One malformed image: whether readRiffWave should accept it, and if so where its data range must
// end.
struct MalformedRiff
{
    const char *name;
    QByteArray image;
    bool parses;
    // Checked only when parses is true.
    qint64 dataEnd;
};

class TkvWaveRiffMalformed : public ::testing::TestWithParam<MalformedRiff>
{
};

TEST_P(TkvWaveRiffMalformed, NeverReadsPastTheImage)
{
    const MalformedRiff &c = GetParam();
    const auto stream = WaveFormatReader::readRiffWave(c.image);
    ASSERT_EQ(c.parses, stream.has_value());
    if (stream) {
        // An accepted range is never inverted, and the expected ends show it is cut off at the
        // image end.
        EXPECT_LE(stream->dataStart, stream->dataEnd);
        EXPECT_EQ(c.dataEnd, stream->dataEnd);
    }
}

// Returns a copy of image with value written little-endian at offset; the caller's array is passed
// by value and stays as it was. offset must leave four bytes in image.
QByteArray withField(QByteArray image, int offset, quint32 value)
{
    qToLittleEndian(value, image.data() + offset);
    return image;
}

// A valid 144-byte image, 44 bytes of header plus 100 data bytes, which the corrupted cases cut or
// patch.
const QByteArray Good = pcmWav(1, 8000, 8, pattern(100));

// Declared data sizes past the end are accepted but clipped to the 144-byte image. Refused are a
// LIST chunk whose size runs past the end, a missing data chunk, a data chunk header with only
// three bytes of size, format sizes at offset 16 patched to a negative or huge value, cbSize
// 0xFFFF with too few bytes behind it, a changed form type at offset 8 and a 39-byte image.
INSTANTIATE_TEST_SUITE_P(
    Cases, TkvWaveRiffMalformed,
    ::testing::Values(
        MalformedRiff{"DataSizePastTheEnd", wavImage(pcmFormatBody(1, 8000, 8), pattern(100), {}, 1000000), true, 144},
        MalformedRiff{"DataSizeAllOnes", wavImage(pcmFormatBody(1, 8000, 8), pattern(100), {}, 0xFFFFFFFF), true, 144},
        MalformedRiff{"ChunkBeforeDataPastTheEnd",
                      pcmWav(1, 8000, 8, pattern(100), {chunk("LIST", "abcd", 0x7FFFFFF0)}), false, 0},
        MalformedRiff{"NoDataChunk", Good.left(36) + chunk("junk", "xy"), false, 0},
        MalformedRiff{"TruncatedChunkHeader", Good.left(40) + "dat", false, 0},
        MalformedRiff{"FormatSizeNegative", withField(Good, 16, 0xFFFFFF00), false, 0},
        MalformedRiff{"FormatSizePastTheEnd", withField(Good, 16, 0x7FFFFFFF), false, 0},
        MalformedRiff{"ExtraBytesPastTheEnd",
                      wavImage(pcmFormatBody(1, 8000, 8, 2) + le16(0xFFFF), pattern(10)), false, 0},
        MalformedRiff{"NotWave", withField(Good, 8, 0x45564157 + 1), false, 0},
        MalformedRiff{"ShortImage", Good.left(39), false, 0}),
    [](const ::testing::TestParamInfo<MalformedRiff> &info) { return std::string(info.param.name); });

// A 0xFF sync byte, three header bytes and filler up to 417 bytes, the frame length of the 128
// kbit/s 44100 Hz case.
QByteArray mpegFrame(unsigned char b1, unsigned char b2, unsigned char b3)
{
    QByteArray frame(417, '\x55');
    frame[0] = '\xFF';
    frame[1] = static_cast<char>(b1);
    frame[2] = static_cast<char>(b2);
    frame[3] = static_cast<char>(b3);
    return frame;
}

// Header bytes 2 and 3 of a frame and the format fields readMpeg should derive from them.
struct MpegCase
{
    const char *name;
    unsigned char byte2;
    unsigned char byte3;
    quint16 channels;
    quint32 rate;
    quint32 bytesPerSec;
    // Follows the MPEG Layer 3 wave format: 1 when the frame has padding, 2 when it has none.
    quint32 paddingFlags;
    // Frame length as 144 * bit rate / sample rate, rounded down.
    quint16 blockSize;
};

class TkvWaveMpegFields : public ::testing::TestWithParam<MpegCase>
{
};

TEST_P(TkvWaveMpegFields, DescribeTheStreamAsLayer3)
{
    const MpegCase &c = GetParam();
    const auto stream = WaveFormatReader::readMpeg(mpegFrame(0xFB, c.byte2, c.byte3));
    ASSERT_TRUE(stream);
    const WaveFormat &f = stream->format;
    // 0x0055 is the MPEG Layer 3 tag; block align 1 and 0 bits per sample mark a compressed
    // stream.
    EXPECT_EQ(0x0055, f.ex.wFormatTag);
    EXPECT_EQ(c.channels, f.ex.nChannels);
    EXPECT_EQ(c.rate, f.ex.nSamplesPerSec);
    EXPECT_EQ(c.bytesPerSec, f.ex.nAvgBytesPerSec);
    EXPECT_EQ(1, f.ex.nBlockAlign);
    EXPECT_EQ(0, f.ex.wBitsPerSample);
    EXPECT_EQ(12, f.ex.cbSize);
    // The 12 extra bytes: ID 1, padding flags, block size, one frame per block and a codec delay
    // of 1393.
    const QByteArray expectedExtra = le16(1) + le32(c.paddingFlags) + le16(c.blockSize) + le16(1) + le16(1393);
    EXPECT_EQ(expectedExtra, f.extra);
    // 18 bytes of fixed record plus 12 extra.
    EXPECT_EQ(30, f.toBytes().size());
}

// Worked: 128 kbit/s gives 16000 bytes/s and 144 * 128000 / 44100 = 417.9, so 417; 32 kbit/s at
// 48000 gives 4000 and 96; 320 kbit/s at 32000 gives 40000 and 1440.
INSTANTIATE_TEST_SUITE_P(
    Headers, TkvWaveMpegFields,
    ::testing::Values(MpegCase{"Kbit128At44100JointStereo", 0x90, 0x44, 2, 44100, 16000, 2, 417},
                      MpegCase{"PaddedMono", 0x92, 0xC4, 1, 44100, 16000, 1, 417},
                      MpegCase{"Kbit32At48000", 0x14, 0x00, 2, 48000, 4000, 2, 96},
                      MpegCase{"Kbit320At32000", 0xE8, 0x80, 2, 32000, 40000, 2, 1440}),
    [](const ::testing::TestParamInfo<MpegCase> &info) { return std::string(info.param.name); });

TEST(TkvWaveMpeg, UnusableHeaderFieldsFailTheAttempt)
{
    EXPECT_FALSE(WaveFormatReader::readMpeg(mpegFrame(0xFB, 0x9C, 0x44))) << "sample rate index 3";
    EXPECT_FALSE(WaveFormatReader::readMpeg(mpegFrame(0xFB, 0x00, 0x44))) << "free bit rate";
    EXPECT_FALSE(WaveFormatReader::readMpeg(mpegFrame(0xFB, 0xF0, 0x44))) << "bad bit rate";
}

TEST(TkvWaveMpeg, FindsTheFirstFrameHeaderAcrossBlocks)
{
    // 0xFF followed by a byte without the sync bits, or with layer bits 00,
    // is no frame header.
    QByteArray junk(5000, '\0');
    junk[10] = '\xFF';
    junk[11] = '\x0F';
    junk[20] = '\xFF';
    junk[21] = '\xF1';
    const QByteArray frame = mpegFrame(0xFB, 0x90, 0x44);

    // Offsets 4091 to 4093 start the four header bytes just before 4096 so they span that point;
    // 5000 puts the frame after all the junk.
    for (qint64 offset : {qint64(0), qint64(4091), qint64(4092), qint64(4093), qint64(5000)}) {
        SCOPED_TRACE(offset);
        const QByteArray image = junk.left(offset) + frame;
        const auto stream = WaveFormatReader::readMpeg(image);
        ASSERT_TRUE(stream);
        EXPECT_EQ(offset, stream->dataStart);
        // The data runs from the frame to the end of the image.
        EXPECT_EQ(image.size(), stream->dataEnd);
    }
}

TEST(TkvWaveMpeg, DataWithoutFrameHeaderFails)
{
    EXPECT_FALSE(WaveFormatReader::readMpeg(QByteArray(20000, '\0')));
    // Even a complete four-byte header is refused: readMpeg needs at least 5 bytes.
    EXPECT_FALSE(WaveFormatReader::readMpeg(QByteArray("\xFF\xFB\x90\x44", 4))) << "fewer than 5 bytes";
    EXPECT_FALSE(WaveFormatReader::readMpeg(QByteArray()));
}

TEST(TkvWaveFormat, WaveFirstThenMpeg)
{
    // All data bytes are 0xFF, which an MPEG scan could take for sync bytes; the RIFF parse comes
    // first and wins.
    const QByteArray wav = pcmWav(1, 8000, 8, QByteArray(50, '\xFF'));
    EXPECT_EQ(WaveFormatEx::TagPcm, WaveFormatReader::read(wav)->format.ex.wFormatTag);
    EXPECT_EQ(WaveFormatEx::TagMpegLayer3, WaveFormatReader::read(mpegFrame(0xFB, 0x90, 0x44))->format.ex.wFormatTag);
    EXPECT_FALSE(WaveFormatReader::read(QByteArray(100, 'x')));
}

} // namespace
