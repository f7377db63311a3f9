/*
 * Tests TkvWave against fake output devices. They cover loading a WAVE or MPEG image from a
 * stream, a byte array or a file, working out its length in milliseconds, clearing and copying a
 * wave, and passing playback calls on to its player. Buffers that a fake device hands back reach
 * the player only as posted events, so a test that plays calls deliverEvents after releasing
 * buffers. The first device the factory makes is the player's output, and that is the one
 * devices.output() inspects.
 */
#include "TkvWaveTestSupport.h"

#include "storage/EStreamError.h"
#include "sound/TkvWave.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace wavetest;

namespace {

::testing::Environment *const qtEnvironment = ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

class TkvWaveTest : public ::testing::Test
{
protected:
    FakeDevices devices;
    // Declared after devices, so the factory's captured pointer is valid when wave is built, and
    // devices outlives wave while each fake reports its destruction back into devices.
    TkvWave wave{devices.factory()};
};

TEST_F(TkvWaveTest, LoadKeepsTheBytesAndTimesThemAtWholeBytesPerMillisecond)
{
    const QByteArray image = pcmWav(2, 44100, 16, pattern(176400));
    QBuffer buffer;
    buffer.setData(image);
    buffer.open(QIODevice::ReadOnly);
    // Left at the end on purpose: LoadFromStream must still read the whole device from its start.
    buffer.seek(image.size()); // read from the start regardless
    wave.LoadFromStream(buffer);

    EXPECT_EQ(image, wave.Stream());
    EXPECT_EQ(quint32(image.size()), wave.FileSize());
    // 176400 bytes/s gives 176 whole bytes per millisecond, so the 176444-byte image (176400 data
    // bytes plus the 44-byte header) lasts 176444 / 176 = 1002 ms; the header bytes are timed too.
    EXPECT_EQ(quint32(image.size() / 176), wave.WaveLength());
    EXPECT_TRUE(wave.WAVHeader().isWave());
    EXPECT_EQ(44100u, wave.WAVHeader().FormatEx.nSamplesPerSec);
}

struct LengthCase
{
    const char *name;
    QByteArray image;
    quint32 length;
};

class TkvWaveLength : public TkvWaveTest, public ::testing::WithParamInterface<LengthCase>
{
};

TEST_P(TkvWaveLength, WaveLength)
{
    // Loaded straight from a QByteArray; FileSize counts every byte even in the cases where the
    // length comes out as 0.
    wave.LoadFromStream(GetParam().image);
    EXPECT_EQ(GetParam().length, wave.WaveLength());
    EXPECT_EQ(quint32(GetParam().image.size()), wave.FileSize());
}

// Overwrites the little-endian RIFF size field at offset 4 and leaves the rest of the image as
// built.
QByteArray withRiffSize(QByteArray image, quint32 size)
{
    qToLittleEndian(size, image.data() + 4);
    return image;
}

QByteArray mpegImage()
{
    QByteArray frame(16000, '\x33');
    frame.replace(0, 4, QByteArray("\xFF\xFB\x90\x44", 4)); // 128 kbit/s
    return frame;
}

// Mono8At8000 is 8000 data bytes plus 44 header bytes at 8 bytes/ms, so 8044 / 8 = 1005 after
// truncation; a zero RIFF size, or a rate that truncates to 0 bytes/ms, gives 0; the MPEG frame is
// 16000 bytes at 16000 bytes/s, so 1000 ms.
INSTANTIATE_TEST_SUITE_P(
    Cases, TkvWaveLength,
    ::testing::Values(LengthCase{"Mono8At8000", pcmWav(1, 8000, 8, pattern(8000)), 8044 / 8},
                      LengthCase{"RiffSizeZero", withRiffSize(pcmWav(1, 8000, 8, pattern(800)), 0), 0},
                      LengthCase{"BelowOneByteAMillisecond", pcmWav(1, 900, 8, pattern(900)), 0},
                      LengthCase{"MpegAtItsBitRate", mpegImage(), 1000},
                      LengthCase{"NeitherWaveNorMpeg", QByteArray(5000, 'x'), 0}),
    [](const ::testing::TestParamInfo<LengthCase> &info) { return std::string(info.param.name); });

TEST_F(TkvWaveTest, EmptyOrShortSourcesChangeNothing)
{
    const QByteArray image = pcmWav(1, 8000, 8, pattern(8000));
    wave.LoadFromStream(image);

    wave.LoadFromStream(QByteArray());
    // 39 bytes is shorter than the 44-byte header, so this load throws, while the empty array
    // above is silently ignored; neither one replaces the loaded sound.
    EXPECT_THROW(wave.LoadFromStream(image.left(39)), EStreamError);
    EXPECT_EQ(image, wave.Stream());
    EXPECT_EQ(quint32(image.size()), wave.FileSize());
    EXPECT_EQ(1005u, wave.WaveLength());

    ASSERT_TRUE(wave.Play());
    // Bytes of pattern depend only on their index, so pattern(125) is the first 125 data bytes of
    // the loaded sound; that is the first buffer at 8000 bytes/s, matching 2756 bytes at 176400
    // bytes/s below.
    EXPECT_EQ(pattern(125), devices.output().written.at(0).data) << "the player still holds the first sound";
}

TEST_F(TkvWaveTest, NonWaveDataDropsTheOldHeader)
{
    wave.LoadFromStream(pcmWav(1, 8000, 8, pattern(8000)));
    wave.LoadFromStream(mpegImage());
    EXPECT_FALSE(wave.WAVHeader().isWave());
    // Loading MPEG data resets the header to a default-built one instead of keeping the earlier
    // WAVE fields.
    EXPECT_EQ(TkvWAVHeader{}, wave.WAVHeader());
}

TEST_F(TkvWaveTest, LoadFromFileIgnoresAMissingFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("tip.wav"));
    wave.LoadFromFile(path);
    EXPECT_EQ(0u, wave.FileSize());

    const QByteArray image = pcmWav(1, 8000, 8, pattern(4000));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(image);
    file.close();
    wave.LoadFromFile(path);
    EXPECT_EQ(image, wave.Stream());
    EXPECT_EQ(505u, wave.WaveLength());
}

TEST_F(TkvWaveTest, ClearEmptiesTheWaveAndAssignCopiesDataAndLoop)
{
    const QByteArray image = pcmWav(2, 44100, 16, pattern(30000));
    wave.LoadFromStream(image);
    wave.SetLoop(true);

    FakeDevices otherDevices;
    TkvWave other(otherDevices.factory());
    other.Assign(wave);
    EXPECT_EQ(image, other.Stream());
    EXPECT_EQ(wave.FileSize(), other.FileSize());
    EXPECT_EQ(wave.WaveLength(), other.WaveLength());
    EXPECT_TRUE(other.Loop());
    // Assign also copies the loop flag into the target's own player.
    EXPECT_TRUE(other.WavePlayer().Loop());

    wave.Clear();
    EXPECT_TRUE(wave.Stream().isEmpty());
    EXPECT_EQ(0u, wave.FileSize());
    EXPECT_EQ(0u, wave.WaveLength());
    EXPECT_EQ(TkvWAVHeader{}, wave.WAVHeader());

    // Assigning an emptied wave empties the target as well.
    other.Assign(wave);
    EXPECT_EQ(0u, other.FileSize());
    EXPECT_TRUE(other.Stream().isEmpty());
}

TEST_F(TkvWaveTest, PlayStopPauseResetForwardToThePlayer)
{
    wave.LoadFromStream(pcmWav(2, 44100, 16, pattern(60000)));
    EXPECT_TRUE(wave.Play());
    // Play returns false when the sound is already playing.
    EXPECT_FALSE(wave.Play());
    devices.output().playNext(2);
    deliverEvents();
    // 2 × 2756 = 5512 bytes at 176.4 bytes per ms is 31.2 ms, reported as 31.
    EXPECT_EQ(31u, wave.Position()) << "2 buffers of 2756 bytes at 176400 bytes/s";
    EXPECT_TRUE(wave.Pause());
    EXPECT_EQ(wpPaused, wave.WavePlayer().State());
    EXPECT_TRUE(wave.Reset());
    // After Reset nothing is playing, so Stop returns false.
    EXPECT_FALSE(wave.Stop());
    EXPECT_TRUE(wave.Play());
    // With the fake set to finish its queued buffers when a close is refused, Stop still succeeds
    // and the position returns to 0.
    devices.output().finishQueuedWhenCloseRefused = true;
    EXPECT_TRUE(wave.Stop());
    EXPECT_EQ(0u, wave.Position());
}

} // namespace
