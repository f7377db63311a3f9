/*
 * Tests TkvBass, the component that loads the sound library from a file or from bytes, checks its
 * version, initialises it and plays one sound read from a QIODevice, together with the table that
 * turns library error codes into exceptions. Each fixture test gives the component the built
 * library's file name and then calls LoadBass itself, while an SDL driver that cannot start keeps
 * playback silent. A BassApi probe loads the same library file, so a test can query the handles
 * the component owns. LoadFromStream, Play, Stop and FreeSound(true) called before LoadBass raise
 * the general exception of code 50, and loading a new sound frees the one before.
 */
#include "sound/EBassError.h"
#include "sound/TkvBass.h"

#include "TkvBassTestSupport.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <optional>

using namespace bass_test;
using namespace std::chrono_literals;

namespace {

// Looks for the library's canonical path in this process's memory map, so a test can tell whether
// that library file is still loaded.
bool isMapped(const QString &library)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly | QIODevice::Text)
        && maps.readAll().contains(QFileInfo(library).canonicalFilePath().toUtf8());
}

// The exception RaiseError gives for a code: its message, and whether it is an
// EBassError (otherwise the general exception alone).
struct Raised
{
    QString message;
    bool bassError = false;
};

// EBassError is caught first, so the second branch only sees exceptions that are not EBassError;
// nullopt means RaiseError returned without throwing.
std::optional<Raised> raisedFor(int code)
{
    try {
        TkvBass::RaiseError(code);
    } catch (const EBassError &e) {
        return Raised{e.Message(), true};
    } catch (const EBassGeneral &e) {
        return Raised{e.Message(), false};
    }
    return std::nullopt;
}

struct ErrorRow
{
    int code;
    bool bassError;
    const char *message;
};

// Codes 8, 38 and 50 raise the general exception, and every other listed code raises an
// EBassError, -1 included.
TEST(TkvBassErrorTable, RaisesTheFixedTextOfEveryCode)
{
    const ErrorRow rows[] = {
        {1, true, "内存错误!"},
        {2, true, "无法打开文件!"},
        {3, true, "无法找到一个免费的声音驱动程序!"},
        {4, true, "样品缓冲丢失!"},
        {5, true, "句柄无效!"},
        {6, true, "不支持的样本格式!"},
        {7, true, "无效的位置!"},
        {8, false, "BASS初始化错误."},
        {9, true, "未被成功调用!"},
        {14, true, "暂停任何已初始化!"},
        {27, true, "这不是一个文件流"},
        {29, true, "没有可用硬件的声音"},
        {31, true, "该MOD音乐没有序列数据"},
        {33, true, "无法创建文件!"},
        {38, false, "该频道是一个解码."},
        {40, true, "连接超时!"},
        {41, true, "不支持的文件格式!"},
        {42, true, "不可用扬声器!"},
        {46, true, "该设备正忙!"},
        {50, false, "BASS未被加载."},
        {-1, true, "未知的错误!"},
    };
    for (const ErrorRow &row : rows) {
        SCOPED_TRACE(row.code);
        const std::optional<Raised> raised = raisedFor(row.code);
        ASSERT_TRUE(raised.has_value());
        EXPECT_EQ(raised->message, QString::fromUtf8(row.message));
        EXPECT_EQ(raised->bassError, row.bassError);
    }
    // Codes outside the table raise nothing, and so does 0; -2 and 1000 show that only -1 gets the
    // unknown-error text.
    for (int silent : {0, 10, 11, 37, 44, 45, 49, 51, 1000, -2}) {
        SCOPED_TRACE(silent);
        EXPECT_FALSE(raisedFor(silent).has_value());
    }
}

// Loads the built library from the bin folder, with SDL unable to find a sound
// device (the library then plays into silence).
class TkvBassTest : public ::testing::Test
{
protected:
    // The probe is loaded first and held for the whole test, while the component is only given the
    // file name.
    void SetUp() override
    {
        ASSERT_TRUE(QFile::exists(libraryPath())) << "build the target 'bass' first";
        ASSERT_TRUE(probe.load());
        bassComponent.BassDll().SetFilename(libraryPath());
    }

    // The caller owns the buffer and must keep it alive while it is used; the returned pointer is
    // that same buffer.
    static QBuffer *bufferOf(QBuffer &buffer, const QByteArray &bytes)
    {
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        buffer.seek(bytes.size()); // LoadFromStream reads from the start regardless
        return &buffer;
    }

    AudioDriverScope driver{AudioDriverScope::kNoAudio};
    BassApi probe; // the same loaded library, to look at what the component did
    TkvBass bassComponent;
};

// A missing path, an empty name and a directory all make LoadBass return false without throwing.
TEST_F(TkvBassTest, StaysUnloadedWithoutALibraryFile)
{
    for (const QString &name : {QStringLiteral("/nonexistent/libbass.so"), QString(), QStringLiteral("/tmp")}) {
        SCOPED_TRACE(name.toStdString());
        TkvBass other;
        other.BassDll().SetFilename(name);
        EXPECT_FALSE(other.LoadBass());
        EXPECT_FALSE(other.Loaded());
    }

    QTemporaryDir dir;
    QFile notALibrary(dir.filePath(QStringLiteral("libbass.so")));
    ASSERT_TRUE(notALibrary.open(QIODevice::WriteOnly));
    // A file with the expected name but text content fails to load in the same quiet way.
    notALibrary.write("not a shared object");
    notALibrary.close();
    TkvBass other;
    other.BassDll().SetFilename(notALibrary.fileName());
    EXPECT_FALSE(other.LoadBass());

    // A library carried as bytes, but none given.
    other.BassDll().SetEnabledStream(true);
    // Switching to bytes when no bytes were set also returns false.
    EXPECT_FALSE(other.LoadBass());
}

TEST_F(TkvBassTest, DefaultFilenameIsBesideTheProgram)
{
    TkvBass fresh;
    // The default name is libbass.so in the folder of the running program, found through
    // /proc/self/exe.
    const QString expected = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() + QStringLiteral("/libbass.so");
    EXPECT_EQ(fresh.BassDll().Filename(), expected);
}

// The library that reports version 2.3 is rejected with an EBassError in English, and the
// component ends up unloaded.
TEST_F(TkvBassTest, RefusesAnotherVersionBeforeInitialisingIt)
{
    bassComponent.BassDll().SetFilename(oldLibraryPath());
    try {
        bassComponent.LoadBass();
        FAIL() << "no exception";
    } catch (const EBassError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("An incorrect version of bass.dll was loaded!"));
    }
    EXPECT_FALSE(bassComponent.Loaded());
    EXPECT_TRUE(isMapped(libraryPath())); // the check sees a loaded library
    EXPECT_FALSE(isMapped(oldLibraryPath())) << "the refused library stays loaded";
}

TEST_F(TkvBassTest, FailedInitialisationRaisesTheGeneralError)
{
    // The first component initialises the library, and the second loads the same file the process
    // already has initialised, so its BASS_Init fails.
    ASSERT_TRUE(bassComponent.LoadBass());
    // The device is taken by the first component: BASS_Init fails for the second.
    TkvBass second;
    second.BassDll().SetFilename(libraryPath());
    try {
        second.LoadBass();
        FAIL() << "no exception";
    } catch (const EBassError &) {
        FAIL() << "code 8 is the general exception, not EBassError";
    } catch (const EBassGeneral &e) {
        // The text is that of code 8 in the table, raised as the general exception.
        EXPECT_EQ(e.Message(), QStringLiteral("BASS初始化错误."));
    }
    EXPECT_FALSE(second.Loaded());
}

TEST_F(TkvBassTest, LoadsAgainAfterFreeBass)
{
    ASSERT_TRUE(bassComponent.LoadBass());
    EXPECT_TRUE(bassComponent.LoadBass()); // already loaded: nothing happens
    bassComponent.FreeBass();
    EXPECT_FALSE(bassComponent.Loaded());
    // After FreeBass, the same component can load and initialise again.
    EXPECT_TRUE(bassComponent.LoadBass());
}

TEST_F(TkvBassTest, LoadsTheLibraryFromBytes)
{
    QFile file(libraryPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    TkvBass fromBytes;
    // The file name is cleared, so only the bytes can supply the library.
    fromBytes.BassDll().SetFilename(QString());
    fromBytes.BassDll().SetEnabledStream(true);
    fromBytes.BassDll().SetStream(file.readAll());
    ASSERT_TRUE(fromBytes.LoadBass());
    QBuffer buffer;
    fromBytes.LoadFromStream(bufferOf(buffer, levelWav({100}, 8000, 0.05)));
    // The test passes when loading a sound and playing it through the library loaded from bytes
    // throw nothing.
    fromBytes.Play(false);
}

TEST_F(TkvBassTest, EveryCallNeedsTheLibrary)
{
    QBuffer buffer;
    const QByteArray wav = levelWav({100}, 8000, 0.05);
    // Each call is made on a component that has never called LoadBass.
    const std::function<void()> calls[] = {
        [&] { bassComponent.LoadFromStream(bufferOf(buffer, wav)); },
        [&] { bassComponent.Play(false); },
        [&] { bassComponent.Stop(); },
        [&] { bassComponent.FreeSound(true); },
    };
    for (size_t i = 0; i < std::size(calls); ++i) {
        SCOPED_TRACE(i);
        try {
            calls[i]();
            ADD_FAILURE() << "no exception";
        } catch (const EBassError &) {
            ADD_FAILURE() << "code 50 is the general exception";
        } catch (const EBassGeneral &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("BASS未被加载."));
        }
    }
    bassComponent.FreeSound(false); // quiet when asked to be
}

TEST_F(TkvBassTest, DataTheLibraryCannotOpenRaisesItsError)
{
    ASSERT_TRUE(bassComponent.LoadBass());
    // Each bad input raises a table message: text and a cut header give the text of code 41, and
    // 24-bit PCM gives the text of code 6.
    const struct
    {
        const char *name;
        QByteArray data;
        const char *message;
    } cases[] = {
        {"text", "this is not a sound", "不支持的文件格式!"},
        {"truncated", levelWav({1}, 8000, 0.1).left(30), "不支持的文件格式!"},
        {"24-bit", riff({chunk("fmt ", fmtBody(1, 1, 8000, 24)), chunk("data", "abc")}), "不支持的样本格式!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QBuffer buffer;
        try {
            bassComponent.LoadFromStream(bufferOf(buffer, c.data));
            ADD_FAILURE() << "no exception";
        } catch (const EBassError &e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.message));
        }
        // A failed load leaves Handle at 0.
        EXPECT_EQ(bassComponent.Handle(), 0u);
    }
}

TEST_F(TkvBassTest, AnEmptyStreamLeavesNoSound)
{
    ASSERT_TRUE(bassComponent.LoadBass());
    QBuffer first;
    bassComponent.LoadFromStream(bufferOf(first, levelWav({100}, 8000, 0.5)));
    const bass::HSTREAM old = bassComponent.Handle();
    ASSERT_NE(old, 0u);

    QBuffer empty;
    bassComponent.LoadFromStream(bufferOf(empty, QByteArray()));
    EXPECT_EQ(bassComponent.Handle(), 0u);
    EXPECT_EQ(bassComponent.Source(), BSSo_None);
    // A false result means the old handle no longer exists, because loading the empty stream freed
    // it.
    EXPECT_FALSE(probe.BASS_StreamFree(old)) << "the previous sound was not released";
    // Playing nothing is the library's invalid-handle error.
    try {
        // With handle 0, Play raises the message of code 5.
        bassComponent.Play(false);
        FAIL() << "no exception";
    } catch (const EBassError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("句柄无效!"));
    }
}

TEST_F(TkvBassTest, PlaysStopsAndReplacesTheSound)
{
    ASSERT_TRUE(bassComponent.LoadBass());
    QBuffer buffer;
    // One second at 22050 Hz, long enough to still be playing when stopped.
    bassComponent.LoadFromStream(bufferOf(buffer, levelWav({100}, 22050, 1.0)));
    const bass::HSTREAM first = bassComponent.Handle();
    ASSERT_NE(first, 0u);
    EXPECT_EQ(bassComponent.Source(), BSSo_Stream);
    buffer.close(); // the component keeps its own copy
    buffer.setData(QByteArray(100, 'x'));

    // Playback uses the bytes read earlier, even though the buffer no longer holds them.
    bassComponent.Play(false);
    EXPECT_EQ(probe.BASS_ChannelIsActive(first), bass::BASS_ACTIVE_PLAYING);
    ASSERT_TRUE(waitFor([&] { return probe.BASS_ChannelGetPosition(first, bass::BASS_POS_BYTE) > 0; }, kPatience));

    // Stop halts and rewinds.
    bassComponent.Stop();
    EXPECT_EQ(probe.BASS_ChannelIsActive(first), bass::BASS_ACTIVE_STOPPED);
    EXPECT_EQ(probe.BASS_ChannelGetPosition(first, bass::BASS_POS_BYTE), 0u);

    // Play(true) restarts; a new sound releases the one before.
    bassComponent.Play(true);
    QBuffer next;
    // A stereo sound at 44100 Hz that replaces the first one.
    bassComponent.LoadFromStream(bufferOf(next, levelWav({-100, 100}, 44100, 0.2)));
    const bass::HSTREAM second = bassComponent.Handle();
    EXPECT_NE(second, first);
    // The first handle is no longer valid, so loading the new sound freed it.
    EXPECT_FALSE(probe.BASS_StreamFree(first));
    EXPECT_EQ(probe.BASS_ErrorGetCode(), bass::BASS_ERROR_HANDLE);
    bassComponent.Play(false);
    EXPECT_EQ(probe.BASS_ChannelIsActive(second), bass::BASS_ACTIVE_PLAYING);

    // FreeSound(true) frees the handle and resets Handle and Source, and the probe then finds the
    // second handle gone too.
    bassComponent.FreeSound(true);
    EXPECT_EQ(bassComponent.Handle(), 0u);
    EXPECT_EQ(bassComponent.Source(), BSSo_None);
    EXPECT_FALSE(probe.BASS_StreamFree(second));
}

} // namespace
