// The sound library's C interface, called directly as a program that loads it would.

#include "TkvBassTestSupport.h"

#include <QTemporaryDir>

#include <cmath>
#include <thread>

using namespace bass;
using namespace bass_test;
using namespace std::chrono_literals;

namespace {

// Each test gets a freshly loaded library, with SDL pointed at a driver that cannot start, so the
// default device falls back to silent output. Members are built in declaration order, api before
// driver, and both exist before SetUp runs, so the driver variable is already set when a test
// calls BASS_Init; TearDown frees the library while that variable is still set.
class BassLibraryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(api.load());
        // The result and error code are ignored here: on a library that is not initialised,
        // BASS_Free returns false with BASS_ERROR_INIT.
        api.BASS_Free(); // a test that failed half-way may have left it initialised
    }
    void TearDown() override
    {
        // If loading failed, the function pointer is still null, so the call is skipped.
        if (api.BASS_Free)
            api.BASS_Free();
    }

    // The silent device: plays in real time without sound hardware.
    void initSilent()
    {
        ASSERT_TRUE(api.BASS_Init(BASS_DEVICE_NOSOUND, 44100, 0, nullptr, nullptr));
    }

    // Opens the whole byte array as a memory stream (kTrue, offset 0, length = array size); an
    // empty array therefore asks for length 0, which a memory stream refuses with
    // BASS_ERROR_ILLPARAM.
    HSTREAM streamOf(const QByteArray &wav, DWORD flags = 0)
    {
        return api.BASS_StreamCreateFile(kTrue, wav.constData(), 0, QWORD(wav.size()), flags);
    }

    BassApi api;
    AudioDriverScope driver{AudioDriverScope::kNoAudio};
};

// Walks one library lifetime in order: a call before BASS_Init, two bad devices, a successful
// init, a repeated init, then two frees; each failure is checked through the code it leaves
// behind.
TEST_F(BassLibraryTest, InitialisesOnceAndReportsTheDocumentedErrors)
{
    // Only the high 16 bits of the version are compared, so any low half passes.
    EXPECT_EQ(api.BASS_GetVersion() >> 16, 0x0204u);

    // The single byte "x" is not a WAV image, yet the error is BASS_ERROR_INIT, so the
    // initialisation check comes before any format check.
    EXPECT_EQ(api.BASS_StreamCreateFile(kTrue, "x", 0, 1, 0), 0u);
    EXPECT_EQ(api.BASS_ErrorGetCode(), BASS_ERROR_INIT);

    // Device number 7 is refused as an unknown device, not as a driver failure like device 1
    // below.
    EXPECT_FALSE(api.BASS_Init(7, 44100, 0, nullptr, nullptr));
    EXPECT_EQ(api.BASS_ErrorGetCode(), BASS_ERROR_DEVICE);
    // Device 1 is a real output; without one it fails instead of falling back.
    EXPECT_FALSE(api.BASS_Init(BASS_DEVICE_FIRST, 44100, 0, nullptr, nullptr));
    EXPECT_EQ(api.BASS_ErrorGetCode(), BASS_ERROR_DRIVER);

    // Without audio hardware the default device plays into silence.
    ASSERT_TRUE(api.BASS_Init(BASS_DEVICE_DEFAULT, 44100, 0, nullptr, nullptr));
    // A successful call resets the thread's code to BASS_OK, so the failures above do not linger.
    EXPECT_EQ(api.BASS_ErrorGetCode(), BASS_OK);
    EXPECT_FALSE(api.BASS_Init(BASS_DEVICE_DEFAULT, 44100, 0, nullptr, nullptr));
    // The second BASS_Init leaves the first initialisation in place, which is why the next
    // BASS_Free succeeds.
    EXPECT_EQ(api.BASS_ErrorGetCode(), BASS_ERROR_ALREADY);

    EXPECT_TRUE(api.BASS_Free());
    // Freeing twice gives BASS_ERROR_INIT, the same code as any call made before initialising.
    EXPECT_FALSE(api.BASS_Free());
    EXPECT_EQ(api.BASS_ErrorGetCode(), BASS_ERROR_INIT);
}

// The error code is kept per thread: a failure on one thread is not visible on another.
TEST_F(BassLibraryTest, ErrorCodeBelongsToTheCallingThread)
{
    initSilent();
    EXPECT_FALSE(api.BASS_ChannelPlay(12345, kFalse));
    ASSERT_EQ(api.BASS_ErrorGetCode(), BASS_ERROR_HANDLE);

    // Starts at -99 rather than BASS_OK, so the check below only passes if the thread really
    // stored the code it read.
    int otherThread = -99;
    std::thread([&] {
        otherThread = api.BASS_ErrorGetCode(); // nothing called here yet
        // This failure happens after the read, so the read saw a thread that had made no call yet.
        api.BASS_ChannelStop(54321);
    }).join();
    EXPECT_EQ(otherThread, BASS_OK);
    EXPECT_EQ(api.BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
}

// One WAV layout and what opening it must give: the error code and, for a layout that opens, its
// length in bytes and in seconds.
struct WavCase
{
    const char *name;
    QByteArray wav;
    int error;            // BASS_OK: the stream opens
    QWORD length = 0;     // bytes, when it opens
    double seconds = 0.0; // length in seconds, when it opens
};

QByteArray bytesOf(int count, char value)
{
    return QByteArray(count, value);
}

std::vector<WavCase> wavCases()
{
    // Mono 8-bit PCM at 8000 Hz, one byte a frame: Mono8Bit's 8000 bytes are 1.0 s and OddChunk's
    // 800 bytes are 0.1 s; that case's three-byte LIST body is padded to four by chunk, and its
    // data chunk comes before fmt.
    const QByteArray fmt8 = chunk("fmt ", fmtBody(1, 1, 8000, 8));
    // Stereo 16-bit at 22050 Hz, four bytes a frame: Stereo16Bit's 22050 * 4 / 2 = 44100 bytes are
    // 11025 frames, 0.5 s. DataSizePastTheEnd declares 0xFFFFFFFF bytes but holds 1002, which
    // become 250 whole frames, 1000 bytes.
    const QByteArray fmt16s = chunk("fmt ", fmtBody(1, 2, 22050, 16));
    // An extensible fmt body: the 16 base bytes with tag 0xFFFE, then an extra size of 22, 16
    // valid bits, channel mask 3 and a subformat starting with 1, 40 bytes in all; its 400 data
    // bytes are 100 stereo 16-bit frames.
    QByteArray extensible = fmtBody(0xFFFE, 2, 22050, 16) + le16(22) + le16(16) + le32(3) + le16(1)
        + QByteArray::fromHex("000000001000800000aa00389b71");
    QByteArray extensibleFloat = extensible;
    // Byte 24 is the first subformat byte, after 16 base bytes, 2 size bytes, 2 valid-bit bytes
    // and 4 mask bytes; setting it to 3, the tag FloatSamples uses, must make this layout fail
    // too.
    extensibleFloat[24] = 3;
    // Structurally unusable layouts expect BASS_ERROR_FILEFORM: wrong magic, no RIFF, a cut
    // header, a missing chunk, a 14-byte fmt body, float samples, or a block align of 3 where two
    // 16-bit channels need 4. Well-formed PCM the library does not play (24 bits, three channels,
    // rate 0) expects BASS_ERROR_FORMAT. TruncatedHeader keeps 20 of 36 bytes: the RIFF header and
    // the fmt chunk header without its body.
    return {
        {"Mono8Bit", riff({fmt8, chunk("data", bytesOf(8000, char(0x80)))}), BASS_OK, 8000, 1.0},
        {"Stereo16Bit", riff({fmt16s, chunk("data", bytesOf(22050 * 4 / 2, 0))}), BASS_OK, 44100, 0.5},
        {"Extensible", riff({chunk("fmt ", extensible), chunk("data", bytesOf(400, 0))}), BASS_OK, 400, 100.0 / 22050},
        {"OddChunkPaddedAndDataBeforeFmt",
         riff({chunk("LIST", "abc"), chunk("data", bytesOf(800, 0)), fmt8}), BASS_OK, 800, 0.1},
        // A data size past the end plays what is there, in whole frames.
        {"DataSizePastTheEnd", riff({fmt16s, chunk("data", bytesOf(1002, 0), 0xFFFFFFFF)}), BASS_OK, 1000,
         250.0 / 22050},
        {"NotRiff", "RIFX" + riff({fmt8, chunk("data", "x")}).mid(4), BASS_ERROR_FILEFORM},
        {"TextFile", QByteArray("hello, this is not a sound at all"), BASS_ERROR_FILEFORM},
        {"TruncatedHeader", riff({fmt8}).left(20), BASS_ERROR_FILEFORM},
        {"NoData", riff({fmt8}), BASS_ERROR_FILEFORM},
        {"NoFmt", riff({chunk("data", "abcd")}), BASS_ERROR_FILEFORM},
        {"FmtTooShort", riff({chunk("fmt ", fmtBody(1, 1, 8000, 8).left(14)), chunk("data", "ab")}), BASS_ERROR_FILEFORM},
        {"FloatSamples", riff({chunk("fmt ", fmtBody(3, 1, 8000, 32)), chunk("data", "abcd")}), BASS_ERROR_FILEFORM},
        {"ExtensibleFloat", riff({chunk("fmt ", extensibleFloat), chunk("data", "abcd")}), BASS_ERROR_FILEFORM},
        {"WrongBlockAlign", riff({chunk("fmt ", fmtBody(1, 2, 8000, 16, 3)), chunk("data", "abcd")}),
         BASS_ERROR_FILEFORM},
        {"TwentyFourBit", riff({chunk("fmt ", fmtBody(1, 1, 8000, 24)), chunk("data", "abc")}), BASS_ERROR_FORMAT},
        {"ThreeChannels", riff({chunk("fmt ", fmtBody(1, 3, 8000, 16)), chunk("data", "abcdef")}), BASS_ERROR_FORMAT},
        {"ZeroRate", riff({chunk("fmt ", fmtBody(1, 1, 0, 8)), chunk("data", "a")}), BASS_ERROR_FORMAT},
    };
}

class BassWavTest : public BassLibraryTest, public ::testing::WithParamInterface<WavCase>
{
};

TEST_P(BassWavTest, OpensPcmWavFromMemory)
{
    initSilent();
    const WavCase &c = GetParam();
    const HSTREAM stream = streamOf(c.wav);
    // ASSERT on the code first, so a layout that opens when it should fail, or the reverse, stops
    // here before the length checks.
    ASSERT_EQ(api.BASS_ErrorGetCode(), c.error);
    if (c.error != BASS_OK) {
        EXPECT_EQ(stream, 0u);
        return;
    }
    ASSERT_NE(stream, 0u);
    // Checks the length in bytes, then turns the expected byte count back into seconds, which must
    // match within 1e-9.
    EXPECT_EQ(api.BASS_ChannelGetLength(stream, BASS_POS_BYTE), c.length);
    EXPECT_NEAR(api.BASS_ChannelBytes2Seconds(stream, c.length), c.seconds, 1e-9);
    EXPECT_TRUE(api.BASS_StreamFree(stream));
}

// Each case's name becomes the test name, so names must stay unique and made only of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Layouts, BassWavTest, ::testing::ValuesIn(wavCases()),
                         [](const auto &info) { return std::string(info.param.name); });

// Conversions work in whole frames: the sound below is two 16-bit channels, 4 bytes a frame, 8000
// frames at 8000 Hz, 32000 bytes.
TEST_F(BassLibraryTest, ConvertsPositionsInWholeFrames)
{
    initSilent();
    const QByteArray wav = levelWav({100, -100}, 8000, 1.0); // 4 bytes a frame
    const HSTREAM stream = streamOf(wav);
    ASSERT_NE(stream, 0u);

    EXPECT_EQ(api.BASS_ChannelSeconds2Bytes(stream, 0.0), 0u);
    // 0.5 s is 4000 frames, 16000 bytes.
    EXPECT_EQ(api.BASS_ChannelSeconds2Bytes(stream, 0.5), 16000u);
    EXPECT_EQ(api.BASS_ChannelSeconds2Bytes(stream, 1.0 / 8000 * 2.5), 8u); // rounds down to a frame
    // A negative time is refused with QWORD(-1), all bits set.
    EXPECT_EQ(api.BASS_ChannelSeconds2Bytes(stream, -1.0), QWORD(-1));
    EXPECT_EQ(api.BASS_ErrorGetCode(), BASS_ERROR_ILLPARAM);
    // 16002 bytes are 4000.5 frames; the partial frame is dropped, leaving exactly 0.5 s.
    EXPECT_DOUBLE_EQ(api.BASS_ChannelBytes2Seconds(stream, 16002), 0.5);

    EXPECT_TRUE(api.BASS_ChannelSetPosition(stream, 1003, BASS_POS_BYTE));
    // A position is also rounded down to a frame: 1003 becomes 1000, 250 frames.
    EXPECT_EQ(api.BASS_ChannelGetPosition(stream, BASS_POS_BYTE), 1000u);
    EXPECT_TRUE(api.BASS_ChannelSetPosition(stream, 32000, BASS_POS_BYTE)); // the very end
    // The length itself is a valid position, but one frame past it is not.
    EXPECT_FALSE(api.BASS_ChannelSetPosition(stream, 32004, BASS_POS_BYTE));
    EXPECT_EQ(api.BASS_ErrorGetCode(), BASS_ERROR_POSITION);
    EXPECT_FALSE(api.BASS_ChannelSetPosition(stream, 0, 1)); // another position mode
    EXPECT_EQ(api.BASS_ErrorGetCode(), BASS_ERROR_NOTAVAIL);

    EXPECT_TRUE(api.BASS_StreamFree(stream));
    EXPECT_FALSE(api.BASS_StreamFree(stream));
    EXPECT_EQ(api.BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
    // A freed handle gives a negative number of seconds.
    EXPECT_LT(api.BASS_ChannelBytes2Seconds(stream, 0), 0.0);
}

// Plays through the default device with no audio driver and checks that position still advances
// with time.
TEST_F(BassLibraryTest, PlaysPausesAndEndsInRealTimeWithoutSoundHardware)
{
    ASSERT_TRUE(api.BASS_Init(BASS_DEVICE_DEFAULT, 44100, 0, nullptr, nullptr));
    // Mono 16-bit at 22050 Hz for 0.3 s: 6615 frames, 13230 bytes, long enough to pause partway.
    const QByteArray wav = levelWav({1000}, 22050, 0.3);
    const HSTREAM stream = streamOf(wav);
    ASSERT_NE(stream, 0u);
    const QWORD length = api.BASS_ChannelGetLength(stream, BASS_POS_BYTE);

    // A stream that has never played cannot be paused.
    EXPECT_FALSE(api.BASS_ChannelPause(stream));
    EXPECT_EQ(api.BASS_ErrorGetCode(), BASS_ERROR_NOPLAY);
    ASSERT_TRUE(api.BASS_ChannelPlay(stream, kFalse));
    EXPECT_EQ(api.BASS_ChannelIsActive(stream), BASS_ACTIVE_PLAYING);
    // Waits for the position to move, so the pause below falls inside playback.
    ASSERT_TRUE(waitFor([&] { return api.BASS_ChannelGetPosition(stream, BASS_POS_BYTE) > 0; }, kPatience));

    ASSERT_TRUE(api.BASS_ChannelPause(stream));
    EXPECT_EQ(api.BASS_ChannelIsActive(stream), BASS_ACTIVE_PAUSED);
    EXPECT_FALSE(api.BASS_ChannelPause(stream));
    EXPECT_EQ(api.BASS_ErrorGetCode(), BASS_ERROR_ALREADY);
    const QWORD paused = api.BASS_ChannelGetPosition(stream, BASS_POS_BYTE);
    std::this_thread::sleep_for(50ms);
    // Paused time is not counted: 50 ms later the position has not moved.
    EXPECT_EQ(api.BASS_ChannelGetPosition(stream, BASS_POS_BYTE), paused);

    // Resumes where it paused and ends by itself, at its end.
    ASSERT_TRUE(api.BASS_ChannelPlay(stream, kFalse));
    EXPECT_TRUE(waitFor([&] { return api.BASS_ChannelIsActive(stream) == BASS_ACTIVE_STOPPED; }, kPatience));
    // A stream that ends by itself stops with its position at exactly its length.
    EXPECT_EQ(api.BASS_ChannelGetPosition(stream, BASS_POS_BYTE), length);

    // Restart plays it again from the beginning.
    ASSERT_TRUE(api.BASS_ChannelPlay(stream, kTrue));
    EXPECT_LT(api.BASS_ChannelGetPosition(stream, BASS_POS_BYTE), length);
    EXPECT_TRUE(api.BASS_ChannelStop(stream));
    EXPECT_EQ(api.BASS_ChannelIsActive(stream), BASS_ACTIVE_STOPPED);
}

TEST_F(BassLibraryTest, LoopsAndFreesItselfWhenAsked)
{
    initSilent();
    // 44100 Hz for 0.05 s is 2205 mono 16-bit frames.
    const QByteArray wav = levelWav({1000}, 44100, 0.05);
    const HSTREAM looping = streamOf(wav, BASS_SAMPLE_LOOP);
    const HSTREAM autoFree = streamOf(wav, BASS_STREAM_AUTOFREE);
    ASSERT_NE(looping, 0u);
    ASSERT_NE(autoFree, 0u);
    ASSERT_TRUE(api.BASS_ChannelPlay(looping, kFalse));
    ASSERT_TRUE(api.BASS_ChannelPlay(autoFree, kFalse));

    EXPECT_TRUE(waitFor([&] { return api.BASS_ChannelIsActive(autoFree) == BASS_ACTIVE_STOPPED; }, kPatience));
    // BASS_ChannelIsActive also reports stopped for a handle that no longer exists, so only this
    // error code tells freed apart from stopped.
    EXPECT_EQ(api.BASS_ErrorGetCode(), BASS_ERROR_HANDLE); // gone, not merely stopped
    std::this_thread::sleep_for(100ms);
    // 100 ms is twice the sound's length, so the looping stream has wrapped at least once.
    EXPECT_EQ(api.BASS_ChannelIsActive(looping), BASS_ACTIVE_PLAYING);

    // Clearing the loop flag lets it end.
    EXPECT_EQ(api.BASS_ChannelFlags(looping, 0, BASS_SAMPLE_LOOP) & BASS_SAMPLE_LOOP, 0u);
    EXPECT_TRUE(waitFor([&] { return api.BASS_ChannelIsActive(looping) == BASS_ACTIVE_STOPPED; }, kPatience));
}

TEST_F(BassLibraryTest, OpensFilesByUtf8AndUtf16Name)
{
    initSilent();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A non-ASCII name, so a wrongly encoded name would not find the file.
    const QString path = dir.filePath(QStringLiteral("声音 ä.wav"));
    const QByteArray wav = levelWav({5}, 8000, 0.25);
    const QByteArray prefix = "some bytes before the sound";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The WAV sits between a prefix and trailing bytes, so the offset and length must pick out
    // just the sound.
    file.write(prefix + wav + "trailing bytes");
    file.close();

    const QByteArray utf8 = path.toUtf8();
    const HSTREAM byUtf8 = api.BASS_StreamCreateFile(kFalse, utf8.constData(), QWORD(prefix.size()), QWORD(wav.size()), 0);
    ASSERT_NE(byUtf8, 0u) << api.BASS_ErrorGetCode();
    // 0.25 s at 8000 Hz is 2000 mono 16-bit frames, 4000 bytes; the trailing bytes are not
    // counted.
    EXPECT_EQ(api.BASS_ChannelGetLength(byUtf8, BASS_POS_BYTE), 4000u);

    // Without a length the window runs to the end of the file.
    const std::u16string utf16 = path.toStdU16String();
    // BASS_UNICODE marks the name as UTF-16; the window runs past the WAV into the trailing bytes,
    // and the stream still opens and plays to its end.
    const HSTREAM byUtf16 = api.BASS_StreamCreateFile(kFalse, utf16.c_str(), QWORD(prefix.size()), 0, BASS_UNICODE);
    ASSERT_NE(byUtf16, 0u) << api.BASS_ErrorGetCode();
    ASSERT_TRUE(api.BASS_ChannelPlay(byUtf16, kFalse));
    EXPECT_TRUE(waitFor([&] { return api.BASS_ChannelIsActive(byUtf16) == BASS_ACTIVE_STOPPED; }, kPatience));

    const QByteArray missing = dir.filePath(QStringLiteral("missing.wav")).toUtf8();
    EXPECT_EQ(api.BASS_StreamCreateFile(kFalse, missing.constData(), 0, 0, 0), 0u);
    // A missing file and a directory both fail with BASS_ERROR_FILEOPEN.
    EXPECT_EQ(api.BASS_ErrorGetCode(), BASS_ERROR_FILEOPEN);
    const QByteArray folder = dir.path().toUtf8();
    EXPECT_EQ(api.BASS_StreamCreateFile(kFalse, folder.constData(), 0, 0, 0), 0u);
    EXPECT_EQ(api.BASS_ErrorGetCode(), BASS_ERROR_FILEOPEN);
}

// Calls the library does not provide fail with BASS_ERROR_NOTAVAIL, while the attribute calls it
// does provide check range and type.
TEST_F(BassLibraryTest, UnsupportedCallsFailWithNotAvailable)
{
    initSilent();
    const QByteArray wav = levelWav({5}, 8000, 0.1);
    const HSTREAM stream = streamOf(wav);
    ASSERT_NE(stream, 0u);

    EXPECT_EQ(api.BASS_StreamCreateURL("http://example.invalid/a.wav", 0, 0, nullptr, nullptr), 0u);
    EXPECT_EQ(api.BASS_ErrorGetCode(), BASS_ERROR_NOTAVAIL);
    char buffer[16];
    // Data reads report DWORD(-1), all bits set, as their failure value.
    EXPECT_EQ(api.BASS_ChannelGetData(stream, buffer, sizeof buffer), DWORD(-1));
    EXPECT_EQ(api.BASS_ErrorGetCode(), BASS_ERROR_NOTAVAIL);
    EXPECT_EQ(streamOf(wav, BASS_STREAM_DECODE), 0u);
    EXPECT_EQ(api.BASS_ErrorGetCode(), BASS_ERROR_NOTAVAIL);
    EXPECT_EQ(api.BASS_StreamCreateFile(kTrue, wav.constData(), 0, 0, 0), 0u);
    // For memory a length of 0 is refused, whereas for a file 0 runs to the end.
    EXPECT_EQ(api.BASS_ErrorGetCode(), BASS_ERROR_ILLPARAM);

    float value = 0;
    EXPECT_TRUE(api.BASS_ChannelSetAttribute(stream, BASS_ATTRIB_VOL, 0.25f));
    EXPECT_TRUE(api.BASS_ChannelGetAttribute(stream, BASS_ATTRIB_VOL, &value));
    EXPECT_FLOAT_EQ(value, 0.25f);
    EXPECT_TRUE(api.BASS_ChannelGetAttribute(stream, BASS_ATTRIB_FREQ, &value));
    // The frequency attribute reads back the source rate, 8000, not the device's 44100.
    EXPECT_FLOAT_EQ(value, 8000.0f);
    EXPECT_FALSE(api.BASS_ChannelSetAttribute(stream, BASS_ATTRIB_VOL, 2.0f));
    // A volume of 2.0 is out of range, while 0.25 above is within it.
    EXPECT_EQ(api.BASS_ErrorGetCode(), BASS_ERROR_ILLPARAM);
    EXPECT_FALSE(api.BASS_ChannelSetAttribute(stream, 99, 1.0f));
    EXPECT_EQ(api.BASS_ErrorGetCode(), BASS_ERROR_ILLTYPE);
}

// The device format is 16-bit stereo at the rate of BASS_Init: every source
// layout must arrive there at its level, on the right side.
struct OutputCase
{
    const char *name;
    QByteArray wav;
    // The sample each side of every sounding device frame must carry, within 2.
    qint16 left;
    qint16 right;
};

class BassOutputTest : public BassLibraryTest, public ::testing::WithParamInterface<OutputCase>
{
};

// Plays each case through SDL's disk driver, which writes the device output to a file, then checks
// every sample written.
TEST_P(BassOutputTest, ConvertsToTheDeviceFormat)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString disk = dir.filePath(QStringLiteral("out.raw"));
    {
        // Overrides the fixture's no-audio driver for this block only; the block closes before the
        // file is read, and that also restores the variables.
        AudioDriverScope diskDriver("disk", disk);
        // The device runs at 44100 Hz, so the 11025 and 48000 Hz cases are resampled.
        ASSERT_TRUE(api.BASS_Init(BASS_DEVICE_DEFAULT, 44100, 0, nullptr, nullptr));
        const HSTREAM stream = streamOf(GetParam().wav);
        ASSERT_NE(stream, 0u);
        ASSERT_TRUE(api.BASS_ChannelPlay(stream, kFalse));
        EXPECT_TRUE(waitFor([&] { return api.BASS_ChannelIsActive(stream) == BASS_ACTIVE_STOPPED; }, kPatience));
        ASSERT_TRUE(api.BASS_Free()); // closes the file
    }
    // Every sounding frame carries the level; together they last as long as the sound (0.2 s).
    const std::vector<qint16> samples = readDiskSamples(disk);
    int frames = 0;
    int wrong = 0;
    // Steps one stereo frame at a time; the bound skips a final odd sample.
    for (size_t i = 0; i + 1 < samples.size(); i += 2) {
        // Frames with both sides at zero count as silence, not as part of the sound.
        if (samples[i] == 0 && samples[i + 1] == 0)
            continue;
        ++frames;
        if (std::abs(samples[i] - GetParam().left) > 2 || std::abs(samples[i + 1] - GetParam().right) > 2)
            ++wrong;
    }
    EXPECT_EQ(wrong, 0);
    // 0.2 s at 44100 Hz is 8820 frames, with 5 frames of slack.
    EXPECT_NEAR(frames, 0.2 * 44100, 5);
}

QByteArray level8Wav(quint8 value, quint32 rate, double seconds)
{
    return riff({chunk("fmt ", fmtBody(1, 1, rate, 8)), chunk("data", QByteArray(int(rate * seconds), char(value)))});
}

// Unsigned 8-bit 192 is 64 above the midpoint 128; times 256 it gives 16384 on both sides. Mono
// 16-bit arrives unchanged on both sides, and stereo keeps its left and right apart.
INSTANTIATE_TEST_SUITE_P(
    Layouts, BassOutputTest,
    ::testing::Values(OutputCase{"Mono8Bit11025", level8Wav(192, 11025, 0.2), 16384, 16384},
                      OutputCase{"Mono16Bit44100", levelWav({-12000}, 44100, 0.2), -12000, -12000},
                      OutputCase{"Stereo16Bit48000", levelWav({8000, -3000}, 48000, 0.2), 8000, -3000}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
