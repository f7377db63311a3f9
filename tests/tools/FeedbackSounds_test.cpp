/*
 * Checks the generated feedback sounds. Each must be a short mono 44.1 kHz PCM WAV that is loud
 * but unclipped and starts and ends near silence. No two may share a similar pitch profile, and
 * the built Sound.dat must hold the same bytes and names under SoundPackTag. Pitch profiles are
 * Goertzel energies at every semitone, compared by cosine similarity.
 */
#include "tools/soundpack/FeedbackSounds.h"
#include "sound/SoundPackTag.h"
#include "sound/TkvDataBuilder.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QtEndian>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Assumes the 44-byte header of a plain WAV and reads 16-bit little-endian samples, scaled so that
// -32768 maps to -1.0. An odd trailing byte is ignored.
std::vector<double> samplesOf(const QByteArray &wav)
{
    std::vector<double> samples;
    for (qsizetype offset = 44; offset + 1 < wav.size(); offset += 2)
        samples.push_back(qFromLittleEndian<qint16>(wav.constData() + offset) / 32768.0);
    return samples;
}

// Energy at each semitone from G3 to C8 (Goertzel): what the ear tells apart.
std::vector<double> semitoneEnergy(const std::vector<double> &samples)
{
    std::vector<double> energy;
    // Notes count semitones from A4 at 440 Hz: -14 gives about 196 Hz and 39 about 4186 Hz, 54
    // bins in all, at the 44.1 kHz rate the sounds use.
    for (int note = -14; note <= 39; ++note) {
        const double frequency = 440.0 * std::pow(2.0, note / 12.0);
        const double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * frequency / 44100.0);
        double s1 = 0.0, s2 = 0.0;
        for (double x : samples) {
            const double s0 = x + coefficient * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        // This is the squared magnitude of the signal at that single frequency, computed from the
        // last two filter states.
        energy.push_back(s1 * s1 + s2 * s2 - coefficient * s1 * s2);
    }
    return energy;
}

double cosine(const std::vector<double> &a, const std::vector<double> &b)
{
    double ab = 0.0, aa = 0.0, bb = 0.0;
    for (size_t i = 0; i < a.size(); ++i) {
        ab += a[i] * b[i];
        aa += a[i] * a[i];
        bb += b[i] * b[i];
    }
    // Both vectors must be the same length. An all-zero profile makes the result NaN, which fails
    // any comparison.
    return ab / std::sqrt(aa * bb);
}

} // namespace

TEST(FeedbackSounds, EachIsAShortCleanMonoWav)
{
    for (int index = 0; index < FeedbackSounds::Count; ++index) {
        SCOPED_TRACE(index);
        const QByteArray wav = FeedbackSounds::wav(index);
        ASSERT_GT(wav.size(), 44);
        EXPECT_EQ(wav.left(4), "RIFF");
        EXPECT_EQ(wav.mid(8, 4), "WAVE");
        // Offsets follow the canonical header: 22 is the channel count, 24 the sample rate and 40
        // the data chunk length.
        EXPECT_EQ(qFromLittleEndian<quint16>(wav.constData() + 22), 1);
        EXPECT_EQ(qFromLittleEndian<quint32>(wav.constData() + 24), 44100u);
        EXPECT_EQ(qFromLittleEndian<quint32>(wav.constData() + 40), quint32(wav.size() - 44));

        const std::vector<double> samples = samplesOf(wav);
        const double seconds = samples.size() / 44100.0;
        EXPECT_GE(seconds, 0.1);
        EXPECT_LE(seconds, 0.8);
        double peak = 0.0;
        for (double x : samples)
            peak = std::max(peak, std::abs(x));
        EXPECT_GT(peak, 0.25); // clearly audible
        EXPECT_LT(peak, 0.95); // never clipped
        // Starting and ending near zero avoids an audible click.
        EXPECT_LT(std::abs(samples.front()), 0.005);
        EXPECT_LT(std::abs(samples.back()), 0.005);
        EXPECT_FALSE(FeedbackSounds::name(index).isEmpty());
    }
    // Indices outside 0..Count-1 give empty results.
    EXPECT_TRUE(FeedbackSounds::wav(FeedbackSounds::Count).isEmpty());
    EXPECT_TRUE(FeedbackSounds::name(-1).isEmpty());
}

TEST(FeedbackSounds, NoTwoSoundAlike)
{
    std::vector<std::vector<double>> fingerprints;
    for (int index = 0; index < FeedbackSounds::Count; ++index)
        fingerprints.push_back(semitoneEnergy(samplesOf(FeedbackSounds::wav(index))));
    for (int a = 0; a < FeedbackSounds::Count; ++a) {
        for (int b = a + 1; b < FeedbackSounds::Count; ++b) {
            SCOPED_TRACE(testing::Message() << a << " vs " << b);
            // Below 0.8, the semitone profiles point in clearly different directions.
            EXPECT_LT(cosine(fingerprints[a], fingerprints[b]), 0.8);
        }
    }
}

TEST(FeedbackSounds, BuiltSoundDatHoldsThemUnderTheProgramsTag)
{
    const QString file = QStringLiteral(ZEMBLAR_BIN_DIR "/Sound.dat");
    // The test is skipped when Sound.dat has not been built.
    if (!QFile::exists(file))
        GTEST_SKIP() << "Sound.dat is made by the full build";
    TkvDataBuilder pack;
    ASSERT_TRUE(pack.LoadFromFile(SoundPackTag, file));
    ASSERT_EQ(pack.Count(), FeedbackSounds::Count);
    for (int index = 0; index < FeedbackSounds::Count; ++index) {
        SCOPED_TRACE(index);
        QByteArray wav;
        QBuffer buffer(&wav);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(pack.Extract(index, &buffer));
        EXPECT_EQ(wav, FeedbackSounds::wav(index));
        EXPECT_EQ(pack.DataInfos(index).BuildType, TdBuildType::btWav);
        EXPECT_EQ(pack.FileNames(index), FeedbackSounds::name(index));
    }
    TkvDataBuilder other;
    // Loading with tag 0 fails, which shows the file is bound to the program's tag.
    EXPECT_FALSE(other.LoadFromFile(0, file));
}
