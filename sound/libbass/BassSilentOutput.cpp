/*
 * Drains the mixer on a background thread and discards the samples, paced by a steady clock at the
 * mixer's device rate. The thread starts in the constructor and is stopped and joined in the
 * destructor.
 */
#include "sound/libbass/BassSilentOutput.h"

#include "sound/libbass/BassMixer.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

namespace {
constexpr std::size_t kChunkFrames = 1024;
constexpr auto kTick = std::chrono::milliseconds(10);
} // namespace

BassSilentOutput::BassSilentOutput(BassMixer &mixer)
    : m_mixer(mixer), m_thread([this](std::stop_token stop) { run(stop); })
{
}

BassSilentOutput::~BassSilentOutput()
{
    m_thread.request_stop();
    m_thread.join();
}

void BassSilentOutput::run(std::stop_token stop)
{
    using Clock = std::chrono::steady_clock;
    // Frames due are counted from this fixed start, so late wakeups are caught up rather than
    // lost: at 44100 Hz after 0.5 s, 22050 frames are rendered as 21 chunks of 1024 and one of
    // 546.
    const auto start = Clock::now();
    std::uint64_t consumed = 0;
    std::vector<std::int16_t> scratch(2 * kChunkFrames);
    while (!stop.stop_requested()) {
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait_for(lock, stop, kTick, [] { return false; });
        }
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        const auto due = static_cast<std::uint64_t>(elapsed * m_mixer.deviceRate());
        while (consumed < due && !stop.stop_requested()) {
            const std::size_t frames = static_cast<std::size_t>(std::min<std::uint64_t>(due - consumed, kChunkFrames));
            m_mixer.render(scratch.data(), frames);
            consumed += frames;
        }
    }
}
