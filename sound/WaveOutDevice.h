#pragma once

#include "sound/WaveFormat.h"
#include "sound/WaveHeader.h"

#include <QtGlobal>

#include <functional>
#include <memory>

// The default waveform output device, with the semantics the wave player relies
// on: open with a format, prepare buffers, write them (the device plays them in
// order and hands each back when played), pause/restart, reset (every queued
// buffer comes back at once) and close (refused while buffers are queued).
// Every call returns 0 or one of the error numbers below.
//
// All calls are made on one thread. The done callback may run on any thread,
// also inside reset(); it must not call back into the device. No callback runs
// after close() succeeded or the device was destroyed.
class WaveOutDevice
{
public:
    using Result = quint32;
    using DoneCallback = std::function<void(WaveHeader *header)>;

    static constexpr Result NoError = 0;
    static constexpr Result Error = 1;
    static constexpr Result BadDeviceId = 2;
    static constexpr Result Allocated = 4;
    static constexpr Result InvalidHandle = 5;
    static constexpr Result NoDriver = 6;
    static constexpr Result NoMemory = 7;
    static constexpr Result InvalidParameter = 11;
    static constexpr Result BadFormat = 32;
    static constexpr Result StillPlaying = 33;
    static constexpr Result Unprepared = 34;

    virtual ~WaveOutDevice() = default;

    // Allocated when already open.
    virtual Result open(const WaveFormat &format, DoneCallback done) = 0;
    virtual Result prepareHeader(WaveHeader *header) = 0;
    // StillPlaying while the buffer is queued.
    virtual Result unprepareHeader(WaveHeader *header) = 0;
    // Unprepared unless prepared; the data is taken over at once, so only the
    // header has to outlive the call.
    virtual Result write(WaveHeader *header) = 0;
    virtual Result pause() = 0;
    virtual Result restart() = 0;
    virtual Result reset() = 0;
    virtual Result close() = 0;
    virtual bool isOpen() const = 0;
};

using WaveOutDeviceFactory = std::function<std::unique_ptr<WaveOutDevice>()>;
