/*
 * Streams an in-memory sound to a WaveOutDevice through eight rotating buffers. Play reads the
 * format, sizes each buffer to 1/64 s, opens the device with a done callback tagged by a session
 * number and queues every filled buffer. The callback posts each played buffer to the owner
 * thread, where bufferReturned refills it, rewinds for repeats and, once none is queued, closes
 * the device and calls OnFinishedPlayback. Stop and Reset mark the player stopped first, so
 * buffers coming back afterwards are only counted and never refilled.
 */
#include "sound/TkvWavePlayer.h"

#include "storage/DeviceIo.h"
#include "storage/EStreamError.h"
#include "sound/QuestionBeep.h"
#include "sound/SdlWaveOutDevice.h"

#include <QCoreApplication>
#include <QIODevice>

#include <algorithm>
#include <cstring>
#include <new>
#include <thread>

namespace {

// 1/64 s of the largest sensible format (768 kHz, 8 channels, 32 bits) is
// 384 000 bytes; anything bigger comes from a damaged header.
constexpr qint64 MaxBufferSize = 1 << 20;

WaveOutDeviceFactory defaultFactory()
{
    return [] { return std::make_unique<SdlWaveOutDevice>(); };
}

} // namespace

TkvWavePlayer::TkvWavePlayer(WaveOutDeviceFactory deviceFactory, QObject *parent)
    : QObject(parent),
      m_deviceFactory(deviceFactory ? std::move(deviceFactory) : defaultFactory()),
      m_stopWaiter([](std::chrono::milliseconds step) { std::this_thread::sleep_for(step); }),
      m_device(m_deviceFactory())
{
    // A factory that yields no device still leaves the player with an SDL device, so m_device is
    // never null.
    if (!m_device)
        m_device = std::make_unique<SdlWaveOutDevice>();
}

TkvWavePlayer::~TkvWavePlayer()
{
    TkvWavePlayer::Stop();
    // The device's own destructor closes it even when Stop could not.
}

void TkvWavePlayer::LoadFromFile(const QString &FileName)
{
    LoadFromStream(DeviceIo::readFile(FileName));
}

void TkvWavePlayer::LoadFromStream(QIODevice &Stream)
{
    LoadFromStream(DeviceIo::readAllFromStart(&Stream));
}

void TkvWavePlayer::LoadFromStream(const QByteArray &Stream)
{
    if (Stream.isEmpty())
        return;
    // Checked before anything is replaced, so a short image loses nothing.
    const std::optional<TkvWAVHeader> header = WaveFormatReader::readHeader(Stream);
    // Images shorter than 40 bytes are refused here, before m_source or the header is touched.
    if (!header)
        throw EStreamError::readError();
    m_source = Stream;
    m_sourcePosition = 0;
    m_wavHeader = *header;
}

bool TkvWavePlayer::Play()
{
    if (m_state == wpPlaying)
        return false;
    // Play on a paused sound resumes it through Pause instead of starting over.
    if (m_state == wpPaused)
        return Pause();
    m_lastError.clear();
    try {
        return startPlaying();
    } catch (const std::bad_alloc &) {
        return fail(QStringLiteral("Out of memory"));
    }
}

bool TkvWavePlayer::startPlaying()
{
    releaseStaleDevice();
    // With nothing ever loaded the image is empty, the header is zeroed and read below fails.
    m_wavHeader = WaveFormatReader::readHeader(m_source).value_or(TkvWAVHeader{});
    const std::optional<WaveFormatReader::Stream> stream = WaveFormatReader::read(m_source);
    if (!stream)
        return fail(QStringLiteral("The data is neither RIFF/WAVE nor MPEG audio"));
    const WaveFormatEx &ex = stream->format.ex;

    // Loops of 3 leaves 2 rewinds, so the sound plays three times; the default 0 gives -1, which
    // never rewinds.
    m_loopsToPlay = m_desiredLoops - 1;
    m_playingBufferCount = 0;
    // For 16-bit stereo at 44 100 Hz, 4 × 44 100 / 64 = 2756 bytes per buffer.
    const qint64 bufferSize = (qint64(ex.nBlockAlign) * ex.nSamplesPerSec) >> 6;
    if (bufferSize < 1 || bufferSize > MaxBufferSize)
        return fail(QStringLiteral("Unusable block size or sample rate"));
    m_bufferSize = static_cast<int>(bufferSize);
    allocateBuffers();

    // The new session number makes any buffer still returning from an earlier playback be ignored
    // by bufferReturned.
    const quint64 session = ++m_session;
    const WaveOutDevice::Result opened = m_device->open(stream->format, [this, session](WaveHeader *header) {
        // Runs on the device's thread: only post, never touch the player here.
        QMetaObject::invokeMethod(this, [this, session, header] { bufferReturned(session, header); },
                                  Qt::QueuedConnection);
    });
    if (opened != WaveOutDevice::NoError)
        return fail(QStringLiteral("MM System Error: %1").arg(opened));

    m_dataStart = stream->dataStart;
    m_dataEnd = stream->dataEnd;
    m_avgBytesPerSec = ex.nAvgBytesPerSec;
    m_playedBytes = 0;
    m_sourcePosition = m_dataStart;
    // All buffers are filled before any is written, so m_playingBufferCount counts every prepared
    // buffer before the first one can come back.
    for (int i = 0; i < BufferCount; ++i)
        fillBuffer(i);
    // The state changes before the writes, since a write that fails decrements the count of
    // buffers in play.
    m_state = wpPlaying;
    for (int i = 0; i < BufferCount; ++i) {
        if (m_buffers[i].bufferLength != 0)
            writeBuffer(i);
    }
    if (m_playingBufferCount == 0) {
        // Nothing to play: end the sound from the event loop, as if the last
        // buffer had come back.
        QMetaObject::invokeMethod(this, [this, session] {
            if (session == m_session && m_state != wpStopped)
                finishIfDrained();
        }, Qt::QueuedConnection);
    }
    return true;
}

bool TkvWavePlayer::fail(const QString &reason)
{
    m_state = wpStopped;
    m_lastError = reason;
    freeBuffers();
    // The beep gets a device of its own from the factory, created on the first failure only.
    if (m_beepAtLeast) {
        if (!m_beep)
            m_beep = std::make_unique<QuestionBeep>(m_deviceFactory());
        m_beep->play();
    }
    return false;
}

void TkvWavePlayer::allocateBuffers()
{
    for (int i = 0; i < BufferCount; ++i) {
        m_bufferData[i].assign(static_cast<size_t>(m_bufferSize), '\0');
        // Each header carries its slot index in user, which bufferReturned uses to find the buffer
        // to refill.
        m_buffers[i] = WaveHeader{m_bufferData[i].data(), 0, 0, 1, static_cast<quintptr>(i)};
    }
}

void TkvWavePlayer::freeBuffers()
{
    for (int i = 0; i < BufferCount; ++i) {
        m_bufferData[i] = {};
        m_buffers[i].data = nullptr;
        m_buffers[i].bufferLength = 0;
    }
}

void TkvWavePlayer::fillBuffer(int index)
{
    WaveHeader &header = m_buffers[index];
    header.flags = 0;
    // Stops at the end of the data range; a position past it gives a negative count, which
    // readSource clamps to zero.
    const qint64 count = std::min<qint64>(m_bufferSize, m_dataEnd - m_sourcePosition);
    header.bufferLength = static_cast<quint32>(readSource(header.data, count));
    if (header.bufferLength != 0 && m_device->prepareHeader(&header) == WaveOutDevice::NoError)
        ++m_playingBufferCount;
}

void TkvWavePlayer::writeBuffer(int index)
{
    WaveHeader &header = m_buffers[index];
    if (m_device->write(&header) == WaveOutDevice::NoError)
        return;
    // A buffer the device did not take never comes back: stop counting it.
    if (header.flags & WaveHeader::FlagPrepared) {
        m_device->unprepareHeader(&header);
        --m_playingBufferCount;
    }
}

qint64 TkvWavePlayer::readSource(char *target, qint64 count)
{
    const qint64 available = m_source.size() - m_sourcePosition;
    // Never more than one buffer's worth and never beyond the image, whatever the caller asks.
    count = std::clamp<qint64>(std::min(count, available), 0, m_bufferSize);
    // Freed buffers have no data, so a stopped player reads nothing.
    if (count == 0 || !target)
        return 0;
    std::memcpy(target, m_source.constData() + m_sourcePosition, static_cast<size_t>(count));
    m_sourcePosition += count;
    return count;
}

void TkvWavePlayer::bufferReturned(quint64 session, WaveHeader *header)
{
    if (session != m_session)
        return;
    m_device->unprepareHeader(header);
    --m_playingBufferCount;
    m_playedBytes += header->bufferLength;
    // After Stop or Reset the buffer is only counted off; OnFinishedPlayback is not called then.
    if (m_state == wpStopped)
        return;
    const int index = static_cast<int>(header->user);
    fillBuffer(index);
    if (header->bufferLength != 0) {
        writeBuffer(index);
        return;
    }
    // A loop rewinds to the start of the data chunk, not the image; with Loop on, m_loopsToPlay
    // merely stays at or above zero.
    if (m_repeat || m_loopsToPlay > 0) {
        m_sourcePosition = m_dataStart;
        fillBuffer(index);
        if (header->bufferLength != 0) {
            writeBuffer(index);
            m_loopsToPlay = std::max(0, m_loopsToPlay - 1);
            return;
        }
        // An empty data range cannot be repeated: it ends like any other sound.
    }
    finishIfDrained();
}

void TkvWavePlayer::finishIfDrained()
{
    // Each buffer that runs dry calls this, but only the last one back ends the sound.
    if (m_playingBufferCount >= 1)
        return;
    m_state = wpStopped;
    m_device->reset();
    m_device->close();
    freeBuffers();
    // Last: the handler may start the next sound or delete the player.
    if (m_onFinishedPlayback)
        m_onFinishedPlayback(this);
}

void TkvWavePlayer::deliverReturnedBuffers()
{
    // Buffers handed back while we wait are otherwise only counted once control
    // returns to the event loop.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

bool TkvWavePlayer::closeDevice()
{
    if (m_device->isOpen() && m_device->close() != WaveOutDevice::NoError)
        return false;
    freeBuffers();
    return true;
}

void TkvWavePlayer::releaseStaleDevice()
{
    // A device that an earlier Stop could not close.
    if (!m_device->isOpen())
        return;
    // reset makes the device hand every queued buffer back, after which close is accepted.
    m_device->reset();
    deliverReturnedBuffers();
    m_device->close();
}

bool TkvWavePlayer::Stop()
{
    if (m_state == wpStopped)
        return false;
    return stopPlaying();
}

bool TkvWavePlayer::stopPlaying()
{
    // Setting the state first means buffers returned during the wait are not refilled.
    m_state = wpStopped;
    if (m_device->close() == WaveOutDevice::NoError) {
        freeBuffers();
        return true;
    }
    // Returned buffers then add nothing to the played byte count.
    for (WaveHeader &header : m_buffers)
        header.bufferLength = 0;
    deliverReturnedBuffers();
    // Waits at most 16 × 100 ms = 1.6 s, delivering returned buffers after every step.
    for (int step = 0; step < StopWaitSteps && m_playingBufferCount > 0; ++step) {
        m_stopWaiter(StopWaitStep);
        deliverReturnedBuffers();
    }
    // Still refused after the wait: the device stays open and the next Play releases it.
    if (m_device->close() != WaveOutDevice::NoError)
        return false;
    freeBuffers();
    return true;
}

bool TkvWavePlayer::Reset()
{
    // Stopped first, so the buffers returned by reset are counted off without being refilled.
    m_state = wpStopped;
    if (m_device->reset() != WaveOutDevice::NoError)
        return false;
    // Every buffer is back now: release the device and the buffers.
    deliverReturnedBuffers();
    closeDevice();
    return true;
}

bool TkvWavePlayer::Pause()
{
    if (m_state == wpPlaying) {
        if (m_device->pause() != WaveOutDevice::NoError)
            return false;
        m_state = wpPaused;
        return true;
    }
    if (m_state == wpPaused) {
        if (m_device->restart() != WaveOutDevice::NoError)
            return false;
        m_state = wpPlaying;
        return true;
    }
    return false;
}

quint32 TkvWavePlayer::Position() const
{
    const qint64 dataSize = m_dataEnd - m_dataStart;
    if (m_state == wpStopped || dataSize <= 0 || m_avgBytesPerSec == 0)
        return 0;
    // Wraps at each repetition: with 352 800 data bytes at 176 400 per second, 529 200 played
    // bytes give 1000 ms.
    return static_cast<quint32>((m_playedBytes % dataSize) * 1000 / m_avgBytesPerSec);
}
