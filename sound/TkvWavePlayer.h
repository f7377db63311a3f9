#pragma once

#include "sound/TkvWAVHeader.h"
#include "sound/TkvWavePlayingState.h"
#include "sound/WaveFormatReader.h"
#include "sound/WaveHeader.h"
#include "sound/WaveOutDevice.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class QuestionBeep;

// Plays a sound held in memory (a RIFF/WAVE image, else MPEG audio) on the
// default output device, streaming it through eight rotating buffers of 1/64 s
// each. The device hands played buffers back on its own thread; they are
// refilled on the thread that owns the player, so the player needs a running
// event loop there while it plays.
class TkvWavePlayer : public QObject
{
    Q_OBJECT

public:
    static constexpr int BufferCount = 8;
    static constexpr std::chrono::milliseconds StopWaitStep{100};
    static constexpr int StopWaitSteps = 16;

    using TNotifyEvent = std::function<void(QObject *Sender)>;
    using StopWaiter = std::function<void(std::chrono::milliseconds)>;

    // Without a factory the player plays through SDL.
    explicit TkvWavePlayer(WaveOutDeviceFactory deviceFactory = {}, QObject *parent = nullptr);
    ~TkvWavePlayer() override;

    // Throw EStreamError when the file cannot be read or holds fewer than 40
    // bytes; nothing changes then. Empty data changes nothing.
    void LoadFromFile(const QString &FileName);
    void LoadFromStream(QIODevice &Stream);
    void LoadFromStream(const QByteArray &Stream);

    // None of these throw; failures give False.
    virtual bool Play();
    virtual bool Stop();
    virtual bool Reset();
    virtual bool Pause();

    bool Loop() const { return m_repeat; }
    void SetLoop(bool Value) { m_repeat = Value; }
    int Loops() const { return m_desiredLoops; }
    void SetLoops(int Value) { m_desiredLoops = Value; }
    bool BeepAtLeast() const { return m_beepAtLeast; }
    void SetBeepAtLeast(bool Value) { m_beepAtLeast = Value; }
    int PlayingBufferCount() const { return m_playingBufferCount; }
    TkvWavePlayingState State() const { return m_state; }
    const TkvWAVHeader &WAVHeader() const { return m_wavHeader; }
    const TNotifyEvent &OnFinishedPlayback() const { return m_onFinishedPlayback; }
    void SetOnFinishedPlayback(TNotifyEvent Value) { m_onFinishedPlayback = std::move(Value); }

    // Milliseconds played of the current repetition; 0 when stopped.
    quint32 Position() const;
    // Why the last Play failed ("MM System Error: 6" when the device refused).
    const QString &LastError() const { return m_lastError; }
    // How Stop waits for queued buffers; a test hook, the default sleeps.
    void SetStopWaiter(StopWaiter Waiter) { m_stopWaiter = std::move(Waiter); }

private:
    bool startPlaying();
    bool fail(const QString &reason);
    void allocateBuffers();
    void freeBuffers();
    void fillBuffer(int index);
    void writeBuffer(int index);
    qint64 readSource(char *target, qint64 count);
    void bufferReturned(quint64 session, WaveHeader *header);
    void finishIfDrained();
    void deliverReturnedBuffers();
    bool closeDevice();
    void releaseStaleDevice();
    bool stopPlaying();

    WaveOutDeviceFactory m_deviceFactory;
    std::array<WaveHeader, BufferCount> m_buffers{};
    std::array<std::vector<char>, BufferCount> m_bufferData;
    bool m_repeat = false;
    int m_bufferSize = 0;
    qint64 m_dataStart = 0;
    qint64 m_dataEnd = 0;
    int m_loopsToPlay = 0;
    int m_desiredLoops = 0;
    int m_playingBufferCount = 0;
    TkvWavePlayingState m_state = wpStopped;
    QByteArray m_source;
    qint64 m_sourcePosition = 0;
    bool m_beepAtLeast = false;
    TNotifyEvent m_onFinishedPlayback;
    TkvWAVHeader m_wavHeader;

    // Each Play opens a new session; buffers handed back from an earlier one
    // are ignored.
    quint64 m_session = 0;
    quint32 m_avgBytesPerSec = 0;
    qint64 m_playedBytes = 0;
    QString m_lastError;
    StopWaiter m_stopWaiter;
    std::unique_ptr<QuestionBeep> m_beep;
    // Last, so that it is closed before the buffers go away.
    std::unique_ptr<WaveOutDevice> m_device;
};
