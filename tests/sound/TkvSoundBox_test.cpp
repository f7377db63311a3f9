#include "sound/EBassError.h"
#include "tools/soundpack/FeedbackSounds.h"
#include "sound/SoundPackTag.h"
#include "sound/TkvDataBuilder.h"
#include "sound/TkvSoundBox.h"

#include "TkvBassTestSupport.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <optional>
#include <thread>

using namespace bass_test;
using namespace std::chrono_literals;

namespace {

// A program folder in a temporary directory: Sound.dat and the library, each
// only when asked for.
class TkvSoundBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QFile::exists(libraryPath())) << "build the target 'bass' first";
    }

    QString folder() const { return dir.path() + QLatin1Char('/'); }

    // The library beside the program (a link, so it is the one library the tests load).
    void placeLibrary(const QString &from = libraryPath())
    {
        ASSERT_TRUE(QFile::link(from, folder() + QStringLiteral("libbass.so")));
    }

    void placePack(const QList<QByteArray> &entries, qint32 tag = SoundPackTag)
    {
        TkvDataBuilder pack;
        pack.SetTag(tag);
        for (int i = 0; i < entries.size(); ++i) {
            QBuffer entry;
            entry.setData(entries[i]);
            entry.open(QIODevice::ReadOnly);
            ASSERT_TRUE(pack.WriteStream(&entry, QStringLiteral("%1.wav").arg(i), TdBuildType::btWav));
        }
        ASSERT_TRUE(pack.SaveToFile(folder() + QStringLiteral("Sound.dat")));
    }

    // The program's own six sounds.
    void placeFeedbackPack()
    {
        QList<QByteArray> sounds;
        for (int i = 0; i < FeedbackSounds::Count; ++i)
            sounds << FeedbackSounds::wav(i);
        placePack(sounds);
    }

    QTemporaryDir dir;
};

class TkvSoundBoxSilentTest : public TkvSoundBoxTest
{
protected:
    AudioDriverScope driver{AudioDriverScope::kNoAudio};
};

TEST_F(TkvSoundBoxSilentTest, WithoutThePackTheLibraryIsNotEvenLoaded)
{
    placeLibrary();
    TkvSoundBox box;
    EXPECT_FALSE(box.LoadSounds(folder()));
    EXPECT_FALSE(box.SoundLoaded());
    box.PlaySound(0);
    box.StopSound();

    // The device is still free: the box never initialised the library.
    TkvBass other;
    other.BassDll().SetFilename(libraryPath());
    EXPECT_TRUE(other.LoadBass());
}

TEST_F(TkvSoundBoxSilentTest, StaysSilentWithoutTheLibraryOrWithAnotherPack)
{
    placePack({levelWav({100}, 8000, 0.1)}, SoundPackTag + 1);
    TkvSoundBox box;
    EXPECT_FALSE(box.LoadSounds(folder()));

    placePack({levelWav({100}, 8000, 0.1)});
    EXPECT_FALSE(box.LoadSounds(folder())); // the right pack, but no library
    EXPECT_FALSE(box.SoundLoaded());
    box.PlaySound(0);
}

TEST_F(TkvSoundBoxSilentTest, AWrongLibraryVersionRaisesAndLeavesTheSoundsOff)
{
    placeFeedbackPack();
    placeLibrary(oldLibraryPath());
    TkvSoundBox box;
    EXPECT_THROW(box.LoadSounds(folder()), EBassError);
    EXPECT_FALSE(box.SoundLoaded());
    box.PlaySound(0);
}

TEST_F(TkvSoundBoxSilentTest, PlaysEntriesAndRaisesForOnesTheLibraryCannotOpen)
{
    placePack({levelWav({100}, 8000, 0.1), "not a sound"});
    placeLibrary();
    TkvSoundBox box;
    // A folder given without its trailing separator is the same folder.
    ASSERT_TRUE(box.LoadSounds(dir.path()));
    EXPECT_TRUE(box.SoundLoaded());

    box.PlaySound(0);
    box.StopSound();
    box.PlaySound(7); // no such entry: silent
    try {
        box.PlaySound(1);
        FAIL() << "no exception";
    } catch (const EBassError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("不支持的文件格式!"));
    }
    box.PlaySound(0); // still usable afterwards
}

// An installed program keeps the pack under share/ and the library under lib/.
TEST_F(TkvSoundBoxSilentTest, TakesThePackAndTheLibraryFromTheirOwnFolders)
{
    placeFeedbackPack();
    QTemporaryDir libraryDir;
    ASSERT_TRUE(QFile::link(libraryPath(), libraryDir.filePath(QStringLiteral("libbass.so"))));
    TkvSoundBox box;
    EXPECT_FALSE(box.LoadSounds(libraryDir.path(), folder())); // the other way round: no pack there
    EXPECT_FALSE(box.LoadSounds(folder())); // no library beside the pack
    ASSERT_TRUE(box.LoadSounds(folder(), libraryDir.path()));
    box.PlaySound(0);
}

TEST_F(TkvSoundBoxSilentTest, CallsFromSeveralThreadsAreSerialised)
{
    placeFeedbackPack();
    placeLibrary();
    TkvSoundBox box;
    ASSERT_TRUE(box.LoadSounds(folder()));

    std::atomic<int> failures = 0;
    auto clicker = [&](int first) {
        for (int i = 0; i < 40; ++i) {
            try {
                box.PlaySound(quint8((first + i) % FeedbackSounds::Count));
                if (i % 5 == 0)
                    box.StopSound();
            } catch (const EBassGeneral &) {
                ++failures;
            }
        }
    };
    std::thread ui(clicker, 0);
    std::thread worker(clicker, 3);
    ui.join();
    worker.join();
    EXPECT_EQ(failures, 0);
}

// SDL's disk driver writes what the device plays to a file, at the real rate;
// no sound hardware needed.
class TkvSoundBoxDiskTest : public TkvSoundBoxTest
{
protected:
    void startDevice()
    {
        driver.emplace("disk", disk());
        box = std::make_unique<TkvSoundBox>();
        ASSERT_TRUE(box->LoadSounds(folder()));
    }
    // The box frees the library, which closes the device and its file.
    void stopDevice()
    {
        box.reset();
        driver.reset();
    }
    QString disk() const { return dir.filePath(QStringLiteral("device.raw")); }
    // Waits (generously: the machine may be busy) until the device has written enough.
    bool waitForOutput(const std::function<bool(const std::vector<qint16> &)> &enough)
    {
        return waitFor([&] { return enough(readDiskSamples(disk())); }, kPatience);
    }

    std::optional<AudioDriverScope> driver;
    std::unique_ptr<TkvSoundBox> box;
};

int samplesAt(const std::vector<qint16> &samples, int level)
{
    return int(std::count_if(samples.begin(), samples.end(), [&](qint16 s) { return std::abs(s - level) <= 2; }));
}

TEST_F(TkvSoundBoxDiskTest, TheClickReachesTheDevice)
{
    placeFeedbackPack();
    placeLibrary();
    startDevice();
    box->PlaySound(0);
    auto loud = [](const std::vector<qint16> &samples) {
        return std::count_if(samples.begin(), samples.end(), [](qint16 s) { return std::abs(s) > 1000; });
    };
    EXPECT_TRUE(waitForOutput([&](const auto &samples) { return loud(samples) > 100; }));
    stopDevice();
    EXPECT_GT(loud(readDiskSamples(disk())), 100);
}

TEST_F(TkvSoundBoxDiskTest, ASecondSoundCutsOffTheFirst)
{
    constexpr int kFirst = 16000;
    constexpr int kSecond = -8000;
    placePack({levelWav({kFirst}, 44100, 10.0), levelWav({kSecond}, 44100, 0.2)});
    placeLibrary();
    startDevice();
    box->PlaySound(0);
    ASSERT_TRUE(waitForOutput([&](const auto &samples) { return samplesAt(samples, kFirst) > 0; }));
    box->PlaySound(1);
    // The whole second sound and a stretch of silence after it.
    ASSERT_TRUE(waitForOutput([&](const auto &samples) {
        auto last = std::find_if(samples.rbegin(), samples.rend(), [](qint16 s) { return s != 0; });
        return samplesAt(samples, kSecond) > 0 && last - samples.rbegin() > 8000;
    }));
    stopDevice();

    int first = 0;
    int second = 0;
    int firstAfterSecond = 0;
    int other = 0;
    for (qint16 s : readDiskSamples(disk())) {
        if (std::abs(s - kFirst) <= 2)
            (second ? firstAfterSecond : first) += 1;
        else if (std::abs(s - kSecond) <= 2)
            ++second;
        else if (s != 0)
            ++other;
    }
    EXPECT_GT(first, 0);
    EXPECT_NEAR(second, 2 * 0.2 * 44100, 10); // all of it, both channels
    EXPECT_EQ(firstAfterSecond, 0) << "the first sound went on playing";
    EXPECT_EQ(other, 0) << "the two sounds were mixed";
}

} // namespace
