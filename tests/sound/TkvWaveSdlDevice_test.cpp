/*
 * Checks the SDL output device on two levels. audioFormatFor maps a wave format to an SDL audio
 * spec or refuses it. SdlWaveOutDevice and TkvWavePlayer run on real SDL drivers chosen through
 * SDL_AUDIODRIVER. Playback tests use SDL's disk driver, which writes the output stream to the
 * file named by SDL_DISKAUDIOFILE, so played() can compare the bytes that reached it. The device
 * follows the waveOut pattern: open, prepare each header, write, get each buffer back through a
 * callback, and reset to hand back what is queued.
 */
#include "TkvWaveTestSupport.h"

#include "sound/SdlWaveOutDevice.h"
#include "sound/TkvWavePlayer.h"
#include "tests/support/ScopedEnv.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

using namespace wavetest;

namespace {

::testing::Environment *const qtEnvironment = ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

// Average rate and block align follow from channels and bits: 2 channels of 16 bits at 44100 Hz
// give 4 and 176400, and cbSize is the extra length.
WaveFormat formatOf(quint16 tag, quint16 channels, quint32 rate, quint16 bits, const QByteArray &extra = {})
{
    WaveFormat f;
    f.ex = {tag, channels, rate, rate * channels * bits / 8, static_cast<quint16>(channels * bits / 8), bits,
            static_cast<quint16>(extra.size())};
    f.extra = extra;
    return f;
}

// A 22-byte extensible tail: 24 valid bits, channel mask 3, then a 16-byte subformat GUID built
// from subTag and 14 fixed bytes.
QByteArray extensible(quint16 subTag, const char *tail = "\0\0\0\0\x10\0\x80\0\0\xAA\0\x38\x9B\x71")
{
    return le16(24) + le32(3) + le16(subTag) + QByteArray(tail, 14);
}

struct SpecCase
{
    const char *name;
    WaveFormat format;
    SDL_AudioFormat sdlFormat; // 0: refused
    // True when 24-bit samples must be sent as 32-bit.
    bool widen24;
};

class TkvWaveSdlSpec : public ::testing::TestWithParam<SpecCase>
{
};

TEST_P(TkvWaveSdlSpec, MapsPlayableFormatsAndRefusesTheRest)
{
    // The period check allows, at 44100 Hz, up to 44100 / 32 = 1378 samples; below 2048 Hz a
    // period of 64 samples still passes.
    const SpecCase &c = GetParam();
    SDL_AudioSpec wanted;
    bool widen = false;
    const bool playable = SdlWaveOutDevice::audioFormatFor(c.format, &wanted, &widen);
    ASSERT_EQ(c.sdlFormat != 0, playable);
    if (!playable)
        return;
    EXPECT_EQ(c.sdlFormat, wanted.format);
    EXPECT_EQ(c.widen24, widen);
    EXPECT_EQ(int(c.format.ex.nSamplesPerSec), wanted.freq);
    EXPECT_EQ(c.format.ex.nChannels, wanted.channels);
    // A callback period of at most 1/32 s.
    EXPECT_LE(wanted.samples * 32u, std::max(c.format.ex.nSamplesPerSec, 64u * 32u));
}

// 8-bit maps to unsigned, 16 and 32 bits to signed, 24 bits to signed 32 with widening, tag 3 to
// float; extensible formats go by their subformat. Compressed formats, ADPCM, 12 bits, 0 or 9
// channels and rate 0 are refused.
INSTANTIATE_TEST_SUITE_P(
    Formats, TkvWaveSdlSpec,
    ::testing::Values(
        SpecCase{"Pcm8", formatOf(1, 1, 8000, 8), AUDIO_U8, false},
        SpecCase{"Pcm16", formatOf(1, 2, 44100, 16), AUDIO_S16LSB, false},
        SpecCase{"Pcm24", formatOf(1, 2, 48000, 24), AUDIO_S32LSB, true},
        SpecCase{"Pcm32", formatOf(1, 6, 96000, 32), AUDIO_S32LSB, false},
        SpecCase{"Float32", formatOf(3, 2, 48000, 32), AUDIO_F32LSB, false},
        SpecCase{"ExtensiblePcm24", formatOf(0xFFFE, 2, 48000, 24, extensible(1)), AUDIO_S32LSB, true},
        SpecCase{"ExtensibleFloat", formatOf(0xFFFE, 2, 48000, 32, extensible(3)), AUDIO_F32LSB, false},
        SpecCase{"ExtensibleUnknownGuid", formatOf(0xFFFE, 2, 48000, 16, extensible(1, "\0\0\0\0\x10\0\x80\0\0\xAA\0\x38\x9B\x72")), 0, false},
        SpecCase{"ExtensibleTooShort", formatOf(0xFFFE, 2, 48000, 16, le16(16)), 0, false},
        SpecCase{"MpegLayer3", formatOf(0x55, 2, 44100, 0), 0, false},
        SpecCase{"Adpcm", formatOf(2, 1, 22050, 4), 0, false},
        SpecCase{"Pcm12", formatOf(1, 1, 8000, 12), 0, false},
        SpecCase{"NoChannels", formatOf(1, 0, 8000, 16), 0, false},
        SpecCase{"NineChannels", formatOf(1, 9, 8000, 16), 0, false},
        SpecCase{"NoRate", formatOf(1, 2, 0, 16), 0, false}),
    [](const ::testing::TestParamInfo<SpecCase> &info) { return std::string(info.param.name); });

TEST(TkvWaveSdlSpecAlign, ABlockAlignThatDisagreesWithTheSampleSizeIsRefused)
{
    WaveFormat f = formatOf(1, 2, 44100, 16);
    // 2 channels of 16 bits need a block align of 4.
    f.ex.nBlockAlign = 3;
    SDL_AudioSpec wanted;
    bool widen = false;
    EXPECT_FALSE(SdlWaveOutDevice::audioFormatFor(f, &wanted, &widen));
}

// Every test picks the SDL driver through the environment; SDL reads it each
// time the audio subsystem starts, which happens at every open.
class TkvWaveSdlDevice : public ::testing::Test
{
protected:
    // Points the disk driver at a file in a fresh temporary directory.
    void useDiskDriver()
    {
        ASSERT_TRUE(dir.isValid());
        output = dir.filePath(QStringLiteral("out.raw"));
        useDriver("disk");
        diskFile.emplace("SDL_DISKAUDIOFILE", QFile::encodeName(output));
    }
    void useDriver(const char *name) { driver.emplace("SDL_AUDIODRIVER", QByteArray(name)); }

    // Empty when the file was never written.
    QByteArray played() const
    {
        QFile file(output);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    QString output;
    std::optional<ScopedEnv> driver;
    std::optional<ScopedEnv> diskFile;
};

TEST_F(TkvWaveSdlDevice, WithoutADriverOpenFailsAndThePlayerReportsIt)
{
    useDriver("no-such-driver");
    SdlWaveOutDevice device;
    // close on a device that never opened gives InvalidHandle.
    EXPECT_EQ(WaveOutDevice::NoDriver, device.open(formatOf(1, 2, 44100, 16), {}));
    EXPECT_FALSE(device.isOpen());
    EXPECT_EQ(WaveOutDevice::InvalidHandle, device.close());

    // With the same driver setting, the player's open fails and LastError shows system error 6.
    TkvWavePlayer player;
    player.LoadFromStream(pcmWav(2, 44100, 16, pattern(10000)));
    EXPECT_FALSE(player.Play());
    EXPECT_EQ(QStringLiteral("MM System Error: 6"), player.LastError());
    EXPECT_EQ(wpStopped, player.State());
}

TEST_F(TkvWaveSdlDevice, CompressedFormatsAreRefusedBeforeTheDriverIsAsked)
{
    useDriver("no-such-driver");
    SdlWaveOutDevice device;
    // BadFormat, not NoDriver: the format is checked before SDL is asked.
    EXPECT_EQ(WaveOutDevice::BadFormat, device.open(formatOf(0x55, 2, 44100, 0), {}));
}

TEST_F(TkvWaveSdlDevice, QueuedBuffersBlockCloseUntilResetHandsThemBack)
{
    useDiskDriver();
    SdlWaveOutDevice device;
    std::vector<WaveHeader *> returned;
    ASSERT_EQ(WaveOutDevice::NoError, device.open(formatOf(1, 1, 8000, 16), [&](WaveHeader *h) { returned.push_back(h); }));
    // A second open on an open device gives Allocated.
    EXPECT_EQ(WaveOutDevice::Allocated, device.open(formatOf(1, 1, 8000, 16), {}));
    // Paused, so the written buffer stays queued instead of playing.
    ASSERT_EQ(WaveOutDevice::NoError, device.pause());

    QByteArray data = pattern(250);
    WaveHeader header{data.data(), 250, 0, 1, 0};
    // write needs prepareHeader first.
    EXPECT_EQ(WaveOutDevice::Unprepared, device.write(&header));
    ASSERT_EQ(WaveOutDevice::NoError, device.prepareHeader(&header));
    ASSERT_EQ(WaveOutDevice::NoError, device.write(&header));
    EXPECT_TRUE(header.flags & WaveHeader::FlagInQueue);
    // A queued header can't be unprepared, and the device can't close, until it comes back.
    EXPECT_EQ(WaveOutDevice::StillPlaying, device.unprepareHeader(&header));
    EXPECT_EQ(WaveOutDevice::StillPlaying, device.close());

    // reset hands the header back through the callback with FlagDone set.
    ASSERT_EQ(WaveOutDevice::NoError, device.reset());
    EXPECT_EQ(std::vector<WaveHeader *>{&header}, returned);
    EXPECT_TRUE(header.flags & WaveHeader::FlagDone);
    EXPECT_EQ(WaveOutDevice::NoError, device.unprepareHeader(&header));
    EXPECT_EQ(WaveOutDevice::NoError, device.close());
    EXPECT_FALSE(device.isOpen());
}

TEST_F(TkvWaveSdlDevice, TwentyFourBitSamplesSplitAcrossBuffersAreWidened)
{
    useDiskDriver();
    SdlWaveOutDevice device;
    // Atomic because the callback runs on SDL's audio thread.
    std::atomic<int> returned = 0;
    ASSERT_EQ(WaveOutDevice::NoError, device.open(formatOf(1, 1, 8000, 24), [&](WaveHeader *) { ++returned; }));
    ASSERT_EQ(WaveOutDevice::NoError, device.pause());
    // Four 3-byte samples split 7 + 5, so the third sample straddles the two buffers.
    QByteArray first("\x11\x12\x13\x21\x22\x23\x31", 7);
    QByteArray second("\x32\x33\x41\x42\x43", 5);
    WaveHeader a{first.data(), 7, 0, 1, 0};
    WaveHeader b{second.data(), 5, 0, 1, 1};
    for (WaveHeader *h : {&a, &b}) {
        ASSERT_EQ(WaveOutDevice::NoError, device.prepareHeader(h));
        ASSERT_EQ(WaveOutDevice::NoError, device.write(h));
    }
    ASSERT_EQ(WaveOutDevice::NoError, device.restart());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits up to 10 s for both hand-backs.
    while (returned < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(2, returned.load());
    ASSERT_EQ(WaveOutDevice::NoError, device.close());
    // Each sample gains a zero low byte, so 4 samples give 16 bytes, with the split sample
    // rejoined.
    EXPECT_TRUE(played().contains(QByteArray("\0\x11\x12\x13\0\x21\x22\x23\0\x31\x32\x33\0\x41\x42\x43", 16)));
}

TEST_F(TkvWaveSdlDevice, ThePlayerPlaysEveryByteThroughSdl)
{
    useDiskDriver();
    // Twelve full 2756-byte buffers and a 400-byte tail, played twice.
    const QByteArray data = pattern(2756 * 12 + 400);
    TkvWavePlayer player;
    int finished = 0;
    player.SetOnFinishedPlayback([&](QObject *) { ++finished; });
    player.LoadFromStream(pcmWav(2, 44100, 16, data));
    player.SetLoops(2);
    ASSERT_TRUE(player.Play()) << qPrintable(player.LastError());
    ASSERT_TRUE(waitFor([&] { return finished > 0; }));
    EXPECT_EQ(1, finished);
    EXPECT_EQ(wpStopped, player.State());

    // Silence may fall between buffers when a refill is late, never inside one.
    const QByteArray out = played();
    EXPECT_GE(out.size(), 2 * data.size());
    // Each 2756-byte slice of the data must appear whole at least twice, once per loop.
    for (qsizetype offset = 0; offset < data.size(); offset += 2756) {
        const QByteArray buffer = data.mid(offset, 2756);
        const qsizetype first = out.indexOf(buffer);
        ASSERT_GE(first, 0) << "buffer at " << offset;
        EXPECT_GE(out.indexOf(buffer, first + 1), 0) << "second loop, buffer at " << offset;
    }
}

} // namespace
