#pragma once

#include "FakeWaveOutDevice.h"

#include "sound/WaveOutDevice.h"

#include "tests/support/LittleEndianBytes.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace wavetest {

// The player refills buffers from posted events, so the tests need an
// application object for the main thread.
class QtApplicationEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (!QCoreApplication::instance())
            m_app = std::make_unique<QCoreApplication>(m_argc, m_argv);
    }
    void TearDown() override { m_app.reset(); }

private:
    int m_argc = 1;
    char m_name[16] = "wave_test";
    char *m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QCoreApplication> m_app;
};

inline QByteArray chunk(const QByteArray &id, const QByteArray &body, std::optional<quint32> sizeField = {})
{
    QByteArray out = id + le32(sizeField.value_or(static_cast<quint32>(body.size()))) + body;
    if (!sizeField && body.size() % 2)
        out += '\0'; // RIFF pad byte
    return out;
}

inline QByteArray pcmFormatBody(quint16 channels, quint32 rate, quint16 bits, quint16 tag = 1)
{
    const quint16 align = static_cast<quint16>(channels * bits / 8);
    return le16(tag) + le16(channels) + le32(rate) + le32(rate * align) + le16(align) + le16(bits);
}

// A RIFF/WAVE image: the "fmt " chunk, the given chunks, then the data chunk.
inline QByteArray wavImage(const QByteArray &formatBody, const QByteArray &data,
                           const std::vector<QByteArray> &chunksBeforeData = {},
                           std::optional<quint32> dataSizeField = {})
{
    QByteArray body = "WAVE" + chunk("fmt ", formatBody);
    for (const QByteArray &c : chunksBeforeData)
        body += c;
    body += chunk("data", data, dataSizeField);
    return "RIFF" + le32(static_cast<quint32>(body.size())) + body;
}

inline QByteArray pcmWav(quint16 channels, quint32 rate, quint16 bits, const QByteArray &data,
                         const std::vector<QByteArray> &chunksBeforeData = {})
{
    return wavImage(pcmFormatBody(channels, rate, bits), data, chunksBeforeData);
}

// Bytes that differ from buffer to buffer, so misordered or repeated data shows.
inline QByteArray pattern(int size)
{
    QByteArray out(size, '\0');
    for (int i = 0; i < size; ++i)
        out[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return out;
}

// Runs posted events (the buffers handed back) until nothing is left.
inline void deliverEvents()
{
    QCoreApplication::sendPostedEvents();
}

// Waits, serving events, for something a device thread brings about; false
// after a generous guard time.
inline bool waitFor(const std::function<bool()> &done, int guardMs = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > guardMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Hands out fake devices and keeps a pointer to each one for the test: the
// first is the player's output, a second one the beep's.
struct FakeDevices
{
    std::vector<FakeWaveOutDevice *> made;
    std::vector<bool> openAtDestruction;
    std::function<void(FakeWaveOutDevice &)> configure;

    WaveOutDeviceFactory factory()
    {
        return [this] {
            auto device = std::make_unique<FakeWaveOutDevice>();
            if (configure)
                configure(*device);
            device->onDestroyed = [this](bool open) { openAtDestruction.push_back(open); };
            made.push_back(device.get());
            return std::unique_ptr<WaveOutDevice>(std::move(device));
        };
    }
    FakeWaveOutDevice &output() { return *made.at(0); }
    FakeWaveOutDevice *beep() { return made.size() > 1 ? made[1] : nullptr; }
};

} // namespace wavetest
