#pragma once

#include "sound/libbass/BassChannel.h"
#include "sound/libbass/BassTypes.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

// The streams of the initialised device, mixed into 16-bit stereo for the output.
// Its lock is taken by the output's thread and by every library call that touches
// a stream; nothing else is locked while it is held.
class BassMixer
{
public:
    explicit BassMixer(std::uint32_t deviceRate);

    std::uint32_t deviceRate() const { return m_deviceRate; }

    bass::HSTREAM add(std::unique_ptr<BassChannel> channel);
    bool remove(bass::HSTREAM handle);
    void clear();

    // Runs `operation` on the stream under the lock; BASS_ERROR_HANDLE when there is
    // no such stream, otherwise what `operation` returns. A stream with the auto-free
    // flag that `operation` leaves finished is freed.
    int withChannel(bass::HSTREAM handle, const std::function<int(BassChannel &)> &operation);

    // Called by the output: fills `frames` interleaved stereo frames.
    void render(std::int16_t *out, std::size_t frames);

private:
    void renderBlock(std::int16_t *out, std::size_t frames);
    void dropFinishedAutoFree();

    static constexpr std::size_t kBlockFrames = 512;

    const std::uint32_t m_deviceRate;
    std::mutex m_mutex;
    std::map<bass::HSTREAM, std::unique_ptr<BassChannel>> m_channels;
    bass::HSTREAM m_nextHandle = 1;
    std::vector<float> m_mix;
};
