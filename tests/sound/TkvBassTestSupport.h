#pragma once

// Helpers shared by the sound-library tests: WAV images, the built library, and
// SDL audio drivers that need no sound hardware.

#include "sound/libbass/BassApi.h"

#include "tests/support/LittleEndianBytes.h"
#include "tests/support/ScopedEnv.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QList>
#include <QString>
#include <QtEndian>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

namespace bass_test {

inline QString binDir()
{
    return QStringLiteral(ZEMBLAR_BIN_DIR);
}

inline QString libraryPath()
{
    return binDir() + QStringLiteral("/libbass.so");
}

// The test library that reports version 2.3.
inline QString oldLibraryPath()
{
    return binDir() + QStringLiteral("/libbass23.so");
}

inline QByteArray chunk(const char *id, const QByteArray &body, quint32 declaredSize)
{
    QByteArray c = QByteArray(id, 4) + le32(declaredSize) + body;
    if (body.size() % 2)
        c += '\0';
    return c;
}

inline QByteArray chunk(const char *id, const QByteArray &body)
{
    return chunk(id, body, quint32(body.size()));
}

inline QByteArray fmtBody(quint16 tag, quint16 channels, quint32 rate, quint16 bits, quint16 blockAlign = 0)
{
    if (blockAlign == 0)
        blockAlign = quint16(channels * bits / 8);
    return le16(tag) + le16(channels) + le32(rate) + le32(rate * blockAlign) + le16(blockAlign) + le16(bits);
}

inline QByteArray riff(const QList<QByteArray> &chunks)
{
    QByteArray body = "WAVE";
    for (const QByteArray &c : chunks)
        body += c;
    return "RIFF" + le32(quint32(body.size())) + body;
}

// `frames` frames of 16-bit PCM, every frame holding `values` (one per channel).
inline QByteArray pcm16(const std::vector<qint16> &values, int frames)
{
    QByteArray data;
    for (int i = 0; i < frames; ++i)
        for (qint16 v : values)
            data += le16(quint16(v));
    return data;
}

// A steady 16-bit level, easy to recognise in the device output.
inline QByteArray levelWav(const std::vector<qint16> &values, quint32 rate, double seconds)
{
    const auto channels = quint16(values.size());
    return riff({chunk("fmt ", fmtBody(1, channels, rate, 16)), chunk("data", pcm16(values, int(rate * seconds)))});
}

// The library's C interface, resolved from the built libbass.so.
struct BassApi
{
#define BASS_TEST_FN(name) decltype(&bass::name) name = nullptr;
    BASS_TEST_FN(BASS_GetVersion)
    BASS_TEST_FN(BASS_Init)
    BASS_TEST_FN(BASS_Free)
    BASS_TEST_FN(BASS_ErrorGetCode)
    BASS_TEST_FN(BASS_StreamCreateFile)
    BASS_TEST_FN(BASS_StreamCreateURL)
    BASS_TEST_FN(BASS_StreamFree)
    BASS_TEST_FN(BASS_ChannelPlay)
    BASS_TEST_FN(BASS_ChannelStop)
    BASS_TEST_FN(BASS_ChannelPause)
    BASS_TEST_FN(BASS_ChannelIsActive)
    BASS_TEST_FN(BASS_ChannelSeconds2Bytes)
    BASS_TEST_FN(BASS_ChannelBytes2Seconds)
    BASS_TEST_FN(BASS_ChannelGetLength)
    BASS_TEST_FN(BASS_ChannelGetPosition)
    BASS_TEST_FN(BASS_ChannelSetPosition)
    BASS_TEST_FN(BASS_ChannelSetAttribute)
    BASS_TEST_FN(BASS_ChannelGetAttribute)
    BASS_TEST_FN(BASS_ChannelFlags)
    BASS_TEST_FN(BASS_ChannelGetData)
#undef BASS_TEST_FN

    // Fails the test when the library has not been built or lacks a function.
    bool load()
    {
        library.setFileName(libraryPath());
        if (!library.load()) {
            ADD_FAILURE() << "cannot load " << libraryPath().toStdString() << " (build the target 'bass'): "
                          << library.errorString().toStdString();
            return false;
        }
        bool all = true;
        auto get = [&](const char *name, auto &fn) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(library.resolve(name));
            if (!fn) {
                ADD_FAILURE() << "libbass.so does not export " << name;
                all = false;
            }
        };
#define BASS_TEST_GET(name) get(#name, name);
        BASS_TEST_GET(BASS_GetVersion)
        BASS_TEST_GET(BASS_Init)
        BASS_TEST_GET(BASS_Free)
        BASS_TEST_GET(BASS_ErrorGetCode)
        BASS_TEST_GET(BASS_StreamCreateFile)
        BASS_TEST_GET(BASS_StreamCreateURL)
        BASS_TEST_GET(BASS_StreamFree)
        BASS_TEST_GET(BASS_ChannelPlay)
        BASS_TEST_GET(BASS_ChannelStop)
        BASS_TEST_GET(BASS_ChannelPause)
        BASS_TEST_GET(BASS_ChannelIsActive)
        BASS_TEST_GET(BASS_ChannelSeconds2Bytes)
        BASS_TEST_GET(BASS_ChannelBytes2Seconds)
        BASS_TEST_GET(BASS_ChannelGetLength)
        BASS_TEST_GET(BASS_ChannelGetPosition)
        BASS_TEST_GET(BASS_ChannelSetPosition)
        BASS_TEST_GET(BASS_ChannelSetAttribute)
        BASS_TEST_GET(BASS_ChannelGetAttribute)
        BASS_TEST_GET(BASS_ChannelFlags)
        BASS_TEST_GET(BASS_ChannelGetData)
#undef BASS_TEST_GET
        return all;
    }

    QLibrary library;
};

// Chooses SDL's audio driver for the scope. SDL reads it when its audio starts,
// which the library does in BASS_Init (and stops again in BASS_Free).
class AudioDriverScope
{
public:
    // A driver name SDL does not know: SDL audio fails to start, as on a machine
    // without sound hardware.
    static constexpr const char *kNoAudio = "zemblar-no-audio";

    explicit AudioDriverScope(const char *driver, const QString &diskFile = QString()) : m_driver("SDL_AUDIODRIVER", QByteArray(driver))
    {
        if (!diskFile.isEmpty())
            m_diskFile.emplace("SDL_DISKAUDIOFILE", QFile::encodeName(diskFile));
    }
    AudioDriverScope(const AudioDriverScope &) = delete;
    AudioDriverScope &operator=(const AudioDriverScope &) = delete;

private:
    ScopedEnv m_driver;
    std::optional<ScopedEnv> m_diskFile;
};

// The 16-bit samples that SDL's disk driver wrote.
inline std::vector<qint16> readDiskSamples(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    std::vector<qint16> samples(size_t(bytes.size()) / 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = qFromLittleEndian<qint16>(bytes.constData() + 2 * i);
    return samples;
}

// How long a test waits for playback that should take a fraction of it: the
// machine may be busy running other tests.
inline constexpr std::chrono::milliseconds kPatience{10000};

// Waits up to `limit` for `condition`; true when it came true.
inline bool waitFor(const std::function<bool()> &condition, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace bass_test
