#pragma once

#include "sound/WaveOutDevice.h"

#include <QByteArray>

#include <SDL.h>

#include <deque>
#include <mutex>
#include <vector>

// The default output device over SDL2 audio. Written buffers are copied (and
// widened where SDL has no matching sample format) and played in order from
// SDL's audio thread, which hands each header back through the done callback
// once its last byte went to the output.
//
// Plays PCM of 8, 16, 24 and 32 bits and 32-bit float, also in the extensible
// format record; anything else (compressed audio) is refused with BadFormat.
// Without a usable audio driver or device, open() fails with NoDriver.
class SdlWaveOutDevice : public WaveOutDevice
{
public:
    SdlWaveOutDevice() = default;
    ~SdlWaveOutDevice() override;
    SdlWaveOutDevice(const SdlWaveOutDevice &) = delete;
    SdlWaveOutDevice &operator=(const SdlWaveOutDevice &) = delete;

    Result open(const WaveFormat &format, DoneCallback done) override;
    Result prepareHeader(WaveHeader *header) override;
    Result unprepareHeader(WaveHeader *header) override;
    Result write(WaveHeader *header) override;
    Result pause() override;
    Result restart() override;
    Result reset() override;
    Result close() override;
    bool isOpen() const override { return m_device != 0; }

    // The SDL description of a wave format, or false when SDL cannot play it.
    static bool audioFormatFor(const WaveFormat &format, SDL_AudioSpec *wanted, bool *widen24);

private:
    struct Entry
    {
        WaveHeader *header = nullptr;
        QByteArray bytes;
        qsizetype offset = 0;
    };

    static void SDLCALL audioCallback(void *userdata, Uint8 *stream, int len);
    void fill(Uint8 *stream, int len);
    QByteArray deviceBytes(const WaveHeader &header);
    void closeSdlDevice();
    void handBack(const std::vector<WaveHeader *> &headers) const;

    SDL_AudioDeviceID m_device = 0;
    Uint8 m_silence = 0;
    bool m_widen24 = false;
    // Bytes of an incomplete 24-bit sample left over from the last write.
    QByteArray m_carry;
    DoneCallback m_done;
    std::mutex m_mutex; // guards m_queue and the flags of queued headers
    std::deque<Entry> m_queue;
};
