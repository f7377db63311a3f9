/*
 * Checks WavSynth's WAV output. pcm16Wav must write the 44-byte PCM header and little-endian
 * 16-bit samples, and a WavSynth holding tones must mix them into samples that are scaled below
 * clipping and faded to near silence at both ends.
 */
#include "tools/soundpack/WavSynth.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include <algorithm>
#include <cstdlib>

namespace {

quint32 le32(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

quint16 le16(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<quint16>(bytes.constData() + offset);
}

} // namespace

TEST(WavSynth, Pcm16WavHasTheCanonicalHeader)
{
    // Four samples on two channels at 22050 Hz give 8 data bytes, a RIFF size of 36 + 8, a byte
    // rate of 22050 * 2 * 2, and a block align of 4.
    const QByteArray wav = WavSynth::pcm16Wav({1, -1, 32767, -32768}, 22050, 2);
    ASSERT_EQ(wav.size(), 44 + 8);
    EXPECT_EQ(wav.left(4), "RIFF");
    EXPECT_EQ(le32(wav, 4), 36u + 8u);
    EXPECT_EQ(wav.mid(8, 8), "WAVEfmt ");
    EXPECT_EQ(le32(wav, 16), 16u);
    EXPECT_EQ(le16(wav, 20), 1);              // PCM
    EXPECT_EQ(le16(wav, 22), 2);              // channels
    EXPECT_EQ(le32(wav, 24), 22050u);         // sample rate
    EXPECT_EQ(le32(wav, 28), 22050u * 4);     // bytes per second
    EXPECT_EQ(le16(wav, 32), 4);              // block align
    EXPECT_EQ(le16(wav, 34), 16);             // bits
    EXPECT_EQ(wav.mid(36, 4), "data");
    EXPECT_EQ(le32(wav, 40), 8u);
    // 1, -1, 32767 and -32768 as little-endian two's-complement pairs.
    EXPECT_EQ(wav.mid(44), QByteArray("\x01\x00\xff\xff\xff\x7f\x00\x80", 8));
}

TEST(WavSynth, MixIsScaledBelowClippingAndFadedAtBothEnds)
{
    WavSynth synth;
    WavSynth::Tone loud;
    loud.start = 0.05;
    loud.duration = 0.2;
    loud.amplitude = 1.0;
    loud.attack = 0.0;   // starts at full level: only the edge fade saves it
    loud.release = 0.0;  // and stops at full level
    synth.add(loud);
    loud.start = 0.0;
    loud.duration = 0.25;
    synth.add(loud);     // two in phase would clip unscaled
    // The length is the latest tone end: both tones end at 0.25 s.
    EXPECT_DOUBLE_EQ(synth.length(), 0.25);

    const std::vector<qint16> samples = synth.samples();
    // 0.25 s at 44100 samples per second gives 11025 samples.
    ASSERT_EQ(samples.size(), size_t(0.25 * 44100));
    const auto peak = std::abs(*std::max_element(samples.begin(), samples.end(),
                                                 [](qint16 a, qint16 b) { return std::abs(a) < std::abs(b); }));
    // The overlapping full-amplitude tones sum to about twice full scale. The mix must be scaled
    // so that the peak lands between 28000 and 29200, below 32767.
    EXPECT_GT(peak, 28000);
    EXPECT_LE(peak, 29200);
    EXPECT_EQ(samples.front(), 0);
    EXPECT_LT(std::abs(samples.back()), 50);
    // 44 header bytes plus two bytes per sample, which means mono 16-bit output.
    EXPECT_EQ(synth.toWav().size(), qsizetype(44 + 2 * samples.size()));
}
