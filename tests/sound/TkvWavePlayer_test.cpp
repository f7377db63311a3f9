/*
 * Drives TkvWavePlayer against fake output devices from the shared test support. The player parses
 * a loaded image, opens a device with its format, queues eight buffers of one sixty-fourth of a
 * second each, refills each buffer the device hands back, and closes the device and fires the
 * finished callback once data and loops run out. The fake records opens, writes and close
 * attempts, and device().playNext hands queued buffers back. Tests call deliverEvents before
 * checking refills, since the player serves hand-backs on its own thread, and Stop's retry waits
 * are recorded through SetStopWaiter.
 */
#include "TkvWaveTestSupport.h"

#include "storage/EStreamError.h"
#include "sound/QuestionBeep.h"
#include "sound/TkvWavePlayer.h"

#include <QThread>

#include <gtest/gtest.h>

using namespace wavetest;

namespace {

::testing::Environment *const qtEnvironment = ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

class TkvWavePlayerTest : public ::testing::Test
{
protected:
    TkvWavePlayerTest()
    {
        // Counts finished callbacks and keeps the sender so tests can check it is the player
        // itself.
        player.SetOnFinishedPlayback([this](QObject *sender) {
            ++finished;
            finishedSender = sender;
        });
        // Stop's waiting is counted, never slept.
        player.SetStopWaiter([this](std::chrono::milliseconds step) { waits.push_back(step); });
    }

    // The output device the player opened through devices' factory.
    FakeWaveOutDevice &device() { return devices.output(); }

    // Hands back every queued buffer and refills until the device runs dry.
    void playToTheEnd(int maxRounds = 10000)
    {
        // maxRounds bounds the loop so a player that keeps refilling cannot hang a test; it also
        // stops as soon as playNext hands nothing back.
        for (int round = 0; round < maxRounds && device().playNext(); ++round)
            deliverEvents();
    }

    FakeDevices devices;
    int finished = 0;
    QObject *finishedSender = nullptr;
    // Each step Stop asked to wait, in order.
    std::vector<std::chrono::milliseconds> waits;
    // Last: its destructor may still stop and wait.
    TkvWavePlayer player{devices.factory()};
};

// The bytes per buffer expected for one format.
struct BufferSizeCase
{
    const char *name;
    quint16 channels;
    quint32 rate;
    quint16 bits;
    int bufferSize;
};

class TkvWavePlayerBufferSize : public TkvWavePlayerTest, public ::testing::WithParamInterface<BufferSizeCase>
{
};

TEST_P(TkvWavePlayerBufferSize, QueuesEightBuffersOfOneSixtyFourthSecond)
{
    const BufferSizeCase &c = GetParam();
    // Ten buffers plus three bytes of data, so all eight first buffers are full.
    player.LoadFromStream(pcmWav(c.channels, c.rate, c.bits, pattern(c.bufferSize * 10 + 3)));
    ASSERT_TRUE(player.Play());

    ASSERT_EQ(1u, device().opened.size());
    const WaveFormat &format = device().opened[0];
    EXPECT_EQ(WaveFormatEx::TagPcm, format.ex.wFormatTag);
    EXPECT_EQ(c.channels, format.ex.nChannels);
    EXPECT_EQ(c.rate, format.ex.nSamplesPerSec);
    EXPECT_EQ(0, format.ex.cbSize);
    ASSERT_EQ(8u, device().written.size());
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(c.bufferSize, device().written[i].data.size());
        // Each header carries its buffer index in user and a loop count of 1.
        EXPECT_EQ(quintptr(i), device().written[i].header->user);
        EXPECT_EQ(1u, device().written[i].header->loops);
    }
    EXPECT_EQ(8, player.PlayingBufferCount());
    EXPECT_EQ(wpPlaying, player.State());
}

// Worked: 44100 * 4 / 64 = 2756.25, so 2756; 22050 * 2 / 64 = 689; 48000 * 6 / 64 = 4500; 8000 * 1
// / 64 = 125.
INSTANTIATE_TEST_SUITE_P(Formats, TkvWavePlayerBufferSize,
                         ::testing::Values(BufferSizeCase{"CdStereo16", 2, 44100, 16, 2756},
                                           BufferSizeCase{"Mono16At22050", 1, 22050, 16, 689},
                                           BufferSizeCase{"Stereo24At48000", 2, 48000, 24, 4500},
                                           BufferSizeCase{"Mono8At8000", 1, 8000, 8, 125}),
                         [](const ::testing::TestParamInfo<BufferSizeCase> &info) { return std::string(info.param.name); });

TEST_F(TkvWavePlayerTest, PlaysTheDataOnceInOrderThenClosesAndReportsTheEnd)
{
    // Ten full buffers and a 100-byte tail make 11 in all: after 3 hand-backs 8 + 3 = 11 have been
    // written, the last being the tail, so the fourth hand-back finds nothing to refill.
    const QByteArray data = pattern(2756 * 10 + 100);
    player.LoadFromStream(pcmWav(2, 44100, 16, data, {chunk("LIST", "INFOabc"), chunk("fact", le32(7000))}));
    ASSERT_TRUE(player.Play());

    device().playNext(3);
    deliverEvents();
    EXPECT_EQ(8, player.PlayingBufferCount()) << "each returned buffer is refilled and written again";
    EXPECT_EQ(46u, player.Position()) << "3 buffers of 2756 bytes at 176400 bytes/s";
    device().playNext();
    deliverEvents();
    EXPECT_EQ(7, player.PlayingBufferCount()) << "the data is used up";

    playToTheEnd();
    // The LIST and fact chunks never reach the device; only the data bytes do, in order.
    EXPECT_EQ(data, device().writtenBytes());
    EXPECT_EQ(1, finished);
    EXPECT_EQ(&player, finishedSender);
    EXPECT_EQ(wpStopped, player.State());
    EXPECT_EQ(0, player.PlayingBufferCount());
    EXPECT_FALSE(device().isOpen());
    // Position is back at 0 after the end.
    EXPECT_EQ(0u, player.Position());
}

TEST_F(TkvWavePlayerTest, LoopsPlaysTheSoundThatManyTimesAndFinishesOnce)
{
    // 2072 bytes per pass: three full 689-byte buffers and a 5-byte tail.
    const QByteArray data = pattern(689 * 3 + 5);
    player.LoadFromStream(pcmWav(1, 22050, 16, data));
    for (int loops : {0, 1, 3}) {
        SCOPED_TRACE(loops);
        device().written.clear();
        finished = 0;
        player.SetLoops(loops);
        ASSERT_TRUE(player.Play());
        playToTheEnd();
        QByteArray expected;
        // A count of 0 plays once, like 1.
        for (int i = 0; i < std::max(loops, 1); ++i)
            expected += data;
        EXPECT_EQ(expected, device().writtenBytes());
        EXPECT_EQ(1, finished);
        EXPECT_EQ(wpStopped, player.State());
    }
}

TEST_F(TkvWavePlayerTest, LoopRepeatsUntilStop)
{
    const QByteArray data = pattern(2000);
    player.LoadFromStream(pcmWav(1, 22050, 16, data));
    player.SetLoop(true);
    ASSERT_TRUE(player.Play());
    // Each round hands back one buffer, which is refilled by wrapping from the end of the data to
    // its start.
    while (device().writtenBytes().size() < data.size() * 5) {
        ASSERT_EQ(1, device().playNext());
        deliverEvents();
    }
    EXPECT_TRUE(device().writtenBytes().startsWith(data + data + data + data));
    EXPECT_EQ(wpPlaying, player.State());

    // The first close is refused while buffers are queued; the fake then hands them all back, so
    // Stop's second close succeeds.
    device().finishQueuedWhenCloseRefused = true;
    EXPECT_TRUE(player.Stop());
    EXPECT_EQ(wpStopped, player.State());
    EXPECT_FALSE(device().isOpen());
    deliverEvents();
    EXPECT_EQ(0, finished) << "stopping is not the end of the sound";
}

TEST_F(TkvWavePlayerTest, PlayWhilePlayingChangesNothingAndPlayWhilePausedResumes)
{
    player.LoadFromStream(pcmWav(2, 44100, 16, pattern(50000)));
    EXPECT_FALSE(player.Pause()) << "nothing to pause";
    ASSERT_TRUE(player.Play());
    // Play while playing returns false and neither reopens nor queues more.
    EXPECT_FALSE(player.Play());
    EXPECT_EQ(8u, device().written.size());
    EXPECT_EQ(1u, device().opened.size());

    ASSERT_TRUE(player.Pause());
    EXPECT_EQ(wpPaused, player.State());
    EXPECT_TRUE(device().paused());
    ASSERT_TRUE(player.Play());
    EXPECT_EQ(wpPlaying, player.State());
    EXPECT_FALSE(device().paused());
    // Resuming restarts the open device rather than reopening it.
    EXPECT_EQ(1, device().restarts);
    EXPECT_EQ(8u, device().written.size());

    // A device call that fails leaves the state as it was.
    device().pauseResult = WaveOutDevice::Error;
    EXPECT_FALSE(player.Pause());
    EXPECT_EQ(wpPlaying, player.State());
}

TEST_F(TkvWavePlayerTest, BuffersReturnedWhilePausedAreStillRefilled)
{
    // Twelve buffers of data: 8 are queued, and the 2 handed back while paused are refilled,
    // giving 10 writes.
    const QByteArray data = pattern(689 * 12);
    player.LoadFromStream(pcmWav(1, 22050, 16, data));
    ASSERT_TRUE(player.Play());
    ASSERT_TRUE(player.Pause());
    device().playNext(2);
    deliverEvents();
    EXPECT_EQ(10u, device().written.size());
    // Pause while already paused still succeeds.
    ASSERT_TRUE(player.Pause());
    playToTheEnd();
    EXPECT_EQ(data, device().writtenBytes());
    EXPECT_EQ(1, finished);
}

TEST_F(TkvWavePlayerTest, ResetHandsEveryBufferBackAndReleasesTheDevice)
{
    player.LoadFromStream(pcmWav(2, 44100, 16, pattern(50000)));
    EXPECT_FALSE(player.Reset()) << "no device is open";
    ASSERT_TRUE(player.Play());
    ASSERT_TRUE(player.Pause());

    EXPECT_TRUE(player.Reset());
    EXPECT_EQ(wpStopped, player.State());
    EXPECT_EQ(0, device().queued());
    EXPECT_EQ(0, player.PlayingBufferCount());
    EXPECT_FALSE(device().isOpen());
    deliverEvents();
    EXPECT_EQ(8u, device().written.size()) << "nothing is refilled after a reset";
    EXPECT_EQ(0, finished);
    EXPECT_FALSE(player.Stop()) << "already stopped";

    // The next Play starts from the beginning on a freshly opened device.
    ASSERT_TRUE(player.Play());
    EXPECT_EQ(2u, device().opened.size());
    // After reopening, the first buffer repeats the first one written before the reset.
    EXPECT_EQ(device().written[0].data, device().written[8].data);
}

TEST_F(TkvWavePlayerTest, StopWaitsOnlyUntilTheDeviceHasHandedBackItsBuffers)
{
    player.LoadFromStream(pcmWav(2, 44100, 16, pattern(50000)));
    EXPECT_FALSE(player.Stop()) << "stopped already";

    ASSERT_TRUE(player.Play());
    device().finishQueuedWhenCloseRefused = true;
    EXPECT_TRUE(player.Stop());
    EXPECT_TRUE(waits.empty());
    // Two close attempts: refused once with buffers queued, then accepted after the fake hands
    // them back, with no wait in between.
    EXPECT_EQ(2, device().closeAttempts);
    EXPECT_FALSE(device().isOpen());
    EXPECT_EQ(0, player.PlayingBufferCount());
    EXPECT_EQ(8u, device().written.size()) << "nothing refilled while stopping";
}

TEST_F(TkvWavePlayerTest, StopGivesUpAfterSixteenWaitsOnAStuckDevice)
{
    player.LoadFromStream(pcmWav(2, 44100, 16, pattern(50000)));
    ASSERT_TRUE(player.Play());

    EXPECT_FALSE(player.Stop());
    // Sixteen waits of 100 ms, 1.6 s in all, before Stop reports false and leaves the device open.
    EXPECT_EQ(std::vector<std::chrono::milliseconds>(16, std::chrono::milliseconds(100)), waits);
    EXPECT_EQ(wpStopped, player.State());
    EXPECT_TRUE(device().isOpen());

    // The next Play takes the stuck device back first.
    ASSERT_TRUE(player.Play());
    EXPECT_EQ(2u, device().opened.size());
    // 8 buffers from the first Play and 8 from the second.
    EXPECT_EQ(16u, device().written.size());
}

TEST_F(TkvWavePlayerTest, StopClosesAtOnceWhenTheDeviceHoldsNoBuffer)
{
    // 200 bytes at 125 per buffer make two buffers, 125 + 75; playNext(8) hands back both.
    player.LoadFromStream(pcmWav(1, 8000, 8, pattern(200)));
    ASSERT_TRUE(player.Play());
    device().playNext(8); // played out, but not yet seen by the player
    EXPECT_TRUE(player.Stop());
    // With no buffer left in the device, the first close succeeds.
    EXPECT_EQ(1, device().closeAttempts);
    deliverEvents();
    EXPECT_EQ(0, player.PlayingBufferCount());
    // Hand-backs delivered after Stop neither refill nor report an end.
    EXPECT_EQ(0, finished);
}

TEST_F(TkvWavePlayerTest, UnrecognisedDataFailsWithABeepWhenAsked)
{
    // Bytes of 'x' are neither a RIFF image nor an MPEG frame.
    player.LoadFromStream(QByteArray(5000, 'x'));
    EXPECT_FALSE(player.Play());
    EXPECT_EQ(wpStopped, player.State());
    EXPECT_TRUE(device().opened.empty());
    EXPECT_EQ(nullptr, devices.beep()) << "no beep unless BeepAtLeast";

    player.SetBeepAtLeast(true);
    EXPECT_FALSE(player.Play());
    ASSERT_NE(nullptr, devices.beep());
    ASSERT_EQ(1u, devices.beep()->opened.size());
    EXPECT_EQ(QuestionBeep::format(), devices.beep()->opened[0]);
    ASSERT_EQ(1u, devices.beep()->written.size());
    EXPECT_EQ(QuestionBeep::samples(), devices.beep()->written[0].data);

    // The beep's device closes once the tone is back.
    devices.beep()->playNext();
    deliverEvents();
    EXPECT_FALSE(devices.beep()->isOpen());
}

TEST_F(TkvWavePlayerTest, ARefusedDeviceFailsWithTheSystemErrorNumber)
{
    FakeDevices refusing;
    refusing.configure = [](FakeWaveOutDevice &d) { d.openResult = WaveOutDevice::NoDriver; };
    TkvWavePlayer p(refusing.factory());
    p.SetBeepAtLeast(true);
    p.LoadFromStream(pcmWav(2, 44100, 16, pattern(10000)));
    EXPECT_FALSE(p.Play());
    // NoDriver is reported as system error number 6.
    EXPECT_EQ(QStringLiteral("MM System Error: 6"), p.LastError());
    EXPECT_EQ(wpStopped, p.State());
    EXPECT_EQ(0, p.PlayingBufferCount());
    EXPECT_TRUE(refusing.output().written.empty());
    ASSERT_NE(nullptr, refusing.beep());
    EXPECT_EQ(1u, refusing.beep()->opened.size()) << "the beep is tried; that device refuses too";
}

TEST_F(TkvWavePlayerTest, UnusableFormatsFailWithoutTouchingTheDevice)
{
    // Zero channels, zero rate, and a rate of 0xFFFFFFFF with block align 0xFFFF; none of them
    // should reach the device.
    for (const QByteArray &image : {wavImage(pcmFormatBody(0, 44100, 16), pattern(100)),
                                    wavImage(pcmFormatBody(2, 0, 16), pattern(100)),
                                    wavImage(le16(1) + le16(2) + le32(0xFFFFFFFF) + le32(0) + le16(0xFFFF) + le16(16),
                                             pattern(100))}) {
        player.LoadFromStream(image);
        EXPECT_FALSE(player.Play());
        EXPECT_EQ(wpStopped, player.State());
    }
    EXPECT_TRUE(device().opened.empty());
}

TEST_F(TkvWavePlayerTest, AnEmptyDataChunkEndsAtOnceEvenWhenLooping)
{
    // Zero data bytes: Play succeeds, writes nothing and posts the end, and looping over empty
    // data does not keep the device busy.
    player.LoadFromStream(pcmWav(2, 44100, 16, QByteArray()));
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop);
        finished = 0;
        player.SetLoop(loop);
        ASSERT_TRUE(player.Play());
        EXPECT_TRUE(device().written.empty());
        deliverEvents();
        EXPECT_EQ(1, finished);
        EXPECT_EQ(wpStopped, player.State());
        EXPECT_FALSE(device().isOpen());
    }
}

TEST_F(TkvWavePlayerTest, MpegDataIsStreamedFromItsFirstFrame)
{
    // 417-byte frames after 100 zero bytes; the header bytes match the 128 kbit/s 44100 Hz case of
    // the reader tests.
    QByteArray frame(417, '\x33');
    frame.replace(0, 4, QByteArray("\xFF\xFB\x90\x44", 4));
    const QByteArray image = QByteArray(100, '\0') + frame + frame;
    player.LoadFromStream(image);
    ASSERT_TRUE(player.Play());
    ASSERT_EQ(1u, device().opened.size());
    EXPECT_EQ(WaveFormatEx::TagMpegLayer3, device().opened[0].ex.wFormatTag);
    // 44100 * 1 / 64 = 689 bytes per buffer.
    EXPECT_EQ(689, device().written[0].data.size()) << "block align 1 at 44100 Hz";
    playToTheEnd();
    // The zeros before the first frame are skipped and both frames are sent whole.
    EXPECT_EQ(image.mid(100), device().writtenBytes());
    EXPECT_EQ(1, finished);
}

TEST_F(TkvWavePlayerTest, ShortOrUnreadableInputThrowsAndKeepsTheLoadedSound)
{
    const QByteArray sound = pcmWav(1, 8000, 8, pattern(300));
    player.LoadFromStream(sound);
    // Kept to show that failed loads leave the previous sound in place.
    const TkvWAVHeader header = player.WAVHeader();

    // 39 bytes is one short of the 40-byte header.
    EXPECT_THROW(player.LoadFromStream(sound.left(39)), EStreamError);
    EXPECT_THROW(player.LoadFromFile(QStringLiteral("/nonexistent/sound.wav")), EStreamError);
    try {
        player.LoadFromStream(QByteArray("RIFF", 4));
        ADD_FAILURE() << "a 4-byte image was accepted";
    } catch (const EStreamError &e) {
        EXPECT_EQ(QStringLiteral("Stream read error"), e.Message());
    }
    player.LoadFromStream(QByteArray()); // empty: nothing happens
    EXPECT_EQ(header, player.WAVHeader());

    ASSERT_TRUE(player.Play());
    playToTheEnd();
    EXPECT_EQ(pattern(300), device().writtenBytes());
}

TEST_F(TkvWavePlayerTest, DestroyingAPlayingPlayerClosesItsDeviceAndDropsPendingBuffers)
{
    FakeDevices local;
    local.configure = [](FakeWaveOutDevice &d) { d.finishQueuedWhenCloseRefused = true; };
    auto p = std::make_unique<TkvWavePlayer>(local.factory());
    p->LoadFromStream(pcmWav(2, 44100, 16, pattern(50000)));
    ASSERT_TRUE(p->Play());
    local.output().playNext(3); // handed back, not yet delivered
    p.reset();
    // One record per destroyed device: false means it was closed first.
    EXPECT_EQ(std::vector<bool>{false}, local.openAtDestruction);
    deliverEvents(); // must not reach the destroyed player
}

// The device hands buffers back on its own thread, as SDL does; refilling and
// the end of the sound happen on the player's thread.
TEST_F(TkvWavePlayerTest, BuffersHandedBackOnADeviceThreadAreServedOnThePlayersThread)
{
    FakeDevices threaded;
    TkvWavePlayer p(threaded.factory());
    // From here the fake hands buffers back on its own worker thread.
    threaded.output().playOnWorkerThread();
    std::vector<QThread *> finishedOn;
    p.SetOnFinishedPlayback([&](QObject *) { finishedOn.push_back(QThread::currentThread()); });
    // Twenty full buffers plus 11 bytes, played three times.
    const QByteArray data = pattern(689 * 20 + 11);
    p.LoadFromStream(pcmWav(1, 22050, 16, data));
    p.SetLoops(3);

    ASSERT_TRUE(p.Play());
    // Blocks until the finished callback has run or waitFor gives up.
    ASSERT_TRUE(waitFor([&] { return !finishedOn.empty(); }));
    EXPECT_EQ(std::vector<QThread *>{QThread::currentThread()}, finishedOn);
    EXPECT_EQ(data + data + data, threaded.output().writtenBytes());
    // Every hand-back came from a thread other than the test's.
    for (std::thread::id id : threaded.output().callbackThreads)
        EXPECT_NE(std::this_thread::get_id(), id);
    EXPECT_EQ(wpStopped, p.State());
    EXPECT_FALSE(threaded.output().isOpen());
}

} // namespace
