/*
 * Keeps the live channels by handle and, for the output, sums every playing channel into a float
 * buffer block by block before converting to 16-bit samples. Every public call takes the one lock,
 * so channel calls from the library never overlap rendering. Finished auto-free channels are
 * dropped after each render and after each withChannel operation.
 */
#include "sound/libbass/BassMixer.h"

#include <algorithm>
#include <cmath>

BassMixer::BassMixer(std::uint32_t deviceRate) : m_deviceRate(deviceRate), m_mix(2 * kBlockFrames)
{
}

bass::HSTREAM BassMixer::add(std::unique_ptr<BassChannel> channel)
{
    std::lock_guard lock(m_mutex);
    // Handles are never 0 and not reused while the old one is alive.
    while (m_nextHandle == 0 || m_channels.count(m_nextHandle))
        ++m_nextHandle;
    const bass::HSTREAM handle = m_nextHandle++;
    m_channels.emplace(handle, std::move(channel));
    return handle;
}

bool BassMixer::remove(bass::HSTREAM handle)
{
    // Declared before the lock, so the channel is destroyed only after the lock has been released.
    std::unique_ptr<BassChannel> doomed;
    std::lock_guard lock(m_mutex);
    auto it = m_channels.find(handle);
    if (it == m_channels.end())
        return false;
    doomed = std::move(it->second);
    m_channels.erase(it);
    return true;
}

void BassMixer::clear()
{
    std::lock_guard lock(m_mutex);
    m_channels.clear();
}

int BassMixer::withChannel(bass::HSTREAM handle, const std::function<int(BassChannel &)> &operation)
{
    std::lock_guard lock(m_mutex);
    auto it = m_channels.find(handle);
    if (it == m_channels.end())
        return bass::BASS_ERROR_HANDLE;
    // The result is saved before a possible erase, which invalidates `it` and `channel`.
    const int result = operation(*it->second);
    BassChannel &channel = *it->second;
    if ((channel.flags() & bass::BASS_STREAM_AUTOFREE) && channel.finished())
        m_channels.erase(it);
    return result;
}

void BassMixer::render(std::int16_t *out, std::size_t frames)
{
    std::lock_guard lock(m_mutex);
    while (frames > 0) {
        // m_mix holds 512 frames, so longer requests are split into blocks.
        const std::size_t block = std::min(frames, kBlockFrames);
        renderBlock(out, block);
        out += 2 * block;
        frames -= block;
    }
    dropFinishedAutoFree();
}

void BassMixer::renderBlock(std::int16_t *out, std::size_t frames)
{
    std::fill(m_mix.begin(), m_mix.begin() + 2 * frames, 0.0f);
    for (auto &[handle, channel] : m_channels) {
        if (channel->state() == BassChannel::State::Playing)
            channel->mixInto(m_mix.data(), frames, m_deviceRate);
    }
    for (std::size_t i = 0; i < 2 * frames; ++i) {
        // Clamps the sum: two channels at 0.75 give 1.5, which is output as 32767, and -1.0
        // becomes -32767.
        const float v = std::clamp(m_mix[i], -1.0f, 1.0f) * 32767.0f;
        out[i] = static_cast<std::int16_t>(std::lround(v));
    }
}

void BassMixer::dropFinishedAutoFree()
{
    std::erase_if(m_channels, [](const auto &entry) {
        const BassChannel &channel = *entry.second;
        return (channel.flags() & bass::BASS_STREAM_AUTOFREE) && channel.finished();
    });
}
