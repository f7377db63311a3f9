#pragma once

#include "sound/libbass/BassDataSource.h"
#include "sound/libbass/BassTypes.h"
#include "sound/libbass/BassWavFormat.h"

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

// One playable stream: its PCM source, play state, position and attributes.
// Not thread-safe on its own; the mixer's lock guards every call.
class BassChannel
{
public:
    enum class State { Stopped, Playing, Paused };

    BassChannel(std::unique_ptr<BassDataSource> source, const BassWavFormat &format, bass::DWORD flags);

    State state() const { return m_state; }
    bass::DWORD flags() const { return m_flags; }
    void setFlags(bass::DWORD flags) { m_flags = flags; }

    void play(bool restart);
    void stop();
    void pause() { m_state = State::Paused; }
    // Stopped by the caller or by reaching its end (not merely never started).
    bool finished() const { return m_finished; }

    // Positions and lengths are bytes of the source's own PCM layout.
    std::uint64_t lengthBytes() const { return m_format.dataLength; }
    std::uint64_t positionBytes() const { return m_frame * m_format.blockAlign; }
    bool setPositionBytes(std::uint64_t position);
    double bytesToSeconds(std::uint64_t bytes) const;
    std::uint64_t secondsToBytes(double seconds) const;

    // BASS_ATTRIB_FREQ/VOL/PAN; false for an attribute we do not keep or a value out of range.
    bool setAttribute(bass::DWORD attribute, float value);
    bool attribute(bass::DWORD attribute, float &value) const;

    // Adds `frames` stereo frames at `deviceRate` into `mix` (interleaved L/R);
    // a channel that reaches its end stops (or wraps when looping).
    void mixInto(float *mix, std::size_t frames, std::uint32_t deviceRate);

private:
    using Frame = std::array<float, 2>;

    Frame frameAt(std::uint64_t index);
    bool fillCache(std::uint64_t first);
    bool atEnd();

    static constexpr std::size_t kCacheFrames = 1024;

    std::unique_ptr<BassDataSource> m_source;
    BassWavFormat m_format;
    bass::DWORD m_flags;
    State m_state = State::Stopped;
    bool m_finished = false;

    std::uint64_t m_totalFrames;
    std::uint64_t m_frame = 0;
    double m_fraction = 0.0; // between m_frame and m_frame + 1, for resampling

    float m_rate = 0.0f; // 0 = the source's own rate
    float m_volume = 1.0f;
    float m_pan = 0.0f;

    std::vector<unsigned char> m_raw;
    std::vector<Frame> m_cache;
    std::uint64_t m_cacheFirst = 0;
};
