#pragma once

#include "sound/WaveOutDevice.h"

#include <QByteArray>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A scriptable output device. Written buffers stay queued until the test plays
// them (playNext/playAll) or a worker thread hands them back as a real device's
// audio thread would. Every call is recorded.
class FakeWaveOutDevice : public WaveOutDevice
{
public:
    struct Written
    {
        WaveHeader *header;
        QByteArray data;
    };

    // Knobs.
    Result openResult = NoError;
    Result pauseResult = NoError;
    Result restartResult = NoError;
    Result resetResult = NoError;
    // Close is refused while buffers are queued. By default they then stay
    // queued (a stuck device); with this set they finish playing at once, as a
    // real device's would while the caller waits.
    bool finishQueuedWhenCloseRefused = false;

    // Records.
    std::vector<WaveFormat> opened;
    std::vector<Written> written;
    int closeAttempts = 0;
    int closes = 0;
    int resets = 0;
    int pauses = 0;
    int restarts = 0;
    std::vector<std::thread::id> callbackThreads;
    // Told whether the device was still open when its owner destroyed it.
    std::function<void(bool openAtDestruction)> onDestroyed;

    ~FakeWaveOutDevice() override
    {
        if (onDestroyed)
            onDestroyed(m_open);
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        if (m_worker.joinable())
            m_worker.join();
    }

    Result open(const WaveFormat &format, DoneCallback done) override
    {
        std::lock_guard lock(m_mutex);
        if (m_open)
            return Allocated;
        opened.push_back(format);
        if (openResult != NoError)
            return openResult;
        m_open = true;
        m_paused = false;
        m_done = std::move(done);
        return NoError;
    }

    Result prepareHeader(WaveHeader *header) override
    {
        std::lock_guard lock(m_mutex);
        if (!m_open)
            return InvalidHandle;
        header->flags |= WaveHeader::FlagPrepared;
        return NoError;
    }

    Result unprepareHeader(WaveHeader *header) override
    {
        std::lock_guard lock(m_mutex);
        if (!m_open)
            return InvalidHandle;
        if (header->flags & WaveHeader::FlagInQueue)
            return StillPlaying;
        header->flags &= ~WaveHeader::FlagPrepared;
        return NoError;
    }

    Result write(WaveHeader *header) override
    {
        std::lock_guard lock(m_mutex);
        if (!m_open)
            return InvalidHandle;
        if (!(header->flags & WaveHeader::FlagPrepared))
            return Unprepared;
        header->flags = (header->flags | WaveHeader::FlagInQueue) & ~WaveHeader::FlagDone;
        written.push_back({header, QByteArray(header->data, header->bufferLength)});
        m_queue.push_back(header);
        m_wake.notify_all();
        return NoError;
    }

    Result pause() override
    {
        std::lock_guard lock(m_mutex);
        ++pauses;
        if (!m_open)
            return InvalidHandle;
        if (pauseResult == NoError)
            m_paused = true;
        return pauseResult;
    }

    Result restart() override
    {
        std::lock_guard lock(m_mutex);
        ++restarts;
        if (!m_open)
            return InvalidHandle;
        if (restartResult == NoError)
            m_paused = false;
        m_wake.notify_all();
        return restartResult;
    }

    Result reset() override
    {
        std::lock_guard lock(m_mutex);
        ++resets;
        if (!m_open)
            return InvalidHandle;
        if (resetResult != NoError)
            return resetResult;
        while (!m_queue.empty())
            handBackFront();
        return NoError;
    }

    Result close() override
    {
        std::lock_guard lock(m_mutex);
        ++closeAttempts;
        if (!m_open)
            return InvalidHandle;
        if (!m_queue.empty()) {
            if (finishQueuedWhenCloseRefused) {
                while (!m_queue.empty())
                    handBackFront();
            }
            return StillPlaying;
        }
        m_open = false;
        m_done = nullptr;
        ++closes;
        return NoError;
    }

    bool isOpen() const override
    {
        std::lock_guard lock(m_mutex);
        return m_open;
    }

    // Hands back up to count of the oldest queued buffers; returns how many.
    int playNext(int count = 1)
    {
        std::lock_guard lock(m_mutex);
        int played = 0;
        for (; played < count && !m_queue.empty(); ++played)
            handBackFront();
        return played;
    }

    int queued() const
    {
        std::lock_guard lock(m_mutex);
        return static_cast<int>(m_queue.size());
    }

    bool paused() const
    {
        std::lock_guard lock(m_mutex);
        return m_paused;
    }

    // From now on a thread of the device hands back every queued buffer while
    // the device is open and not paused.
    void playOnWorkerThread()
    {
        m_worker = std::thread([this] {
            std::unique_lock lock(m_mutex);
            for (;;) {
                m_wake.wait(lock, [this] { return m_stopping || (m_open && !m_paused && !m_queue.empty()); });
                if (m_stopping)
                    return;
                handBackFront();
            }
        });
    }

    QByteArray writtenBytes() const
    {
        std::lock_guard lock(m_mutex);
        QByteArray all;
        for (const Written &w : written)
            all += w.data;
        return all;
    }

private:
    // Called with the mutex held, like a driver that signals under its own lock.
    void handBackFront()
    {
        WaveHeader *header = m_queue.front();
        m_queue.pop_front();
        header->flags = (header->flags & ~WaveHeader::FlagInQueue) | WaveHeader::FlagDone;
        callbackThreads.push_back(std::this_thread::get_id());
        if (m_done)
            m_done(header);
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<WaveHeader *> m_queue;
    DoneCallback m_done;
    bool m_open = false;
    bool m_paused = false;
    bool m_stopping = false;
    std::thread m_worker;
};
