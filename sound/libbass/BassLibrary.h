#pragma once

#include "sound/libbass/BassChannel.h"
#include "sound/libbass/BassTypes.h"

#include <functional>
#include <memory>
#include <mutex>

class BassDataSource;
class BassMixer;
class BassOutput;

// The library's one output device and its streams. Every call returns the error
// code it sets (BASS_OK on success). Lock order: this object's lock, then the mixer's.
class BassLibrary
{
public:
    static BassLibrary &instance();
    ~BassLibrary();

    int init(int device, bass::DWORD freq);
    int free();

    int createStream(std::unique_ptr<BassDataSource> source, bass::DWORD flags, bass::HSTREAM &handle);
    int freeStream(bass::HSTREAM handle);
    // Runs `operation` on a stream of the initialised device.
    int withChannel(bass::HSTREAM handle, const std::function<int(BassChannel &)> &operation);
    // BASS_ERROR_INIT when no device is initialised.
    int checkInitialised();

    static constexpr bass::DWORD kDefaultRate = 44100;
    static constexpr bass::DWORD kMaxRate = 384000;

private:
    BassLibrary() = default;

    std::mutex m_mutex;
    std::unique_ptr<BassMixer> m_mixer;
    std::unique_ptr<BassOutput> m_output; // uses m_mixer; destroyed before it
};
