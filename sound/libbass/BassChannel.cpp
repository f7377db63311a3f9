/*
 * Plays one PCM stream by pulling bytes from its data source through a 1024-frame cache of stereo
 * float frames. It resamples to the device rate by linear interpolation and adds the result,
 * scaled by volume and pan, into the mixer's buffer. The position is a whole frame plus a
 * fraction: mixInto advances it, frameAt refills the cache on a miss, and atEnd wraps or stops the
 * channel at the end. A source read that fails cuts the stream's length to the frame that could
 * not be read.
 */
#include "sound/libbass/BassChannel.h"

#include "sound/libbass/BassWavReader.h"

#include <cmath>
#include <limits>

BassChannel::BassChannel(std::unique_ptr<BassDataSource> source, const BassWavFormat &format, bass::DWORD flags)
    : m_source(std::move(source)), m_format(format), m_flags(flags), m_totalFrames(format.frameCount())
{
    // m_raw holds one full cache fill of source bytes, so fillCache does not allocate while
    // mixing.
    m_raw.resize(kCacheFrames * m_format.blockAlign);
    m_cache.reserve(kCacheFrames);
}

void BassChannel::play(bool restart)
{
    // Without `restart` the channel resumes where it was paused or stopped; a channel stopped at
    // its end and not looping stops again at its next mix.
    if (restart) {
        m_frame = 0;
        m_fraction = 0.0;
    }
    m_state = State::Playing;
    m_finished = false;
}

void BassChannel::stop()
{
    m_state = State::Stopped;
    m_finished = true;
}

bool BassChannel::setPositionBytes(std::uint64_t position)
{
    // The data length itself is accepted. Other positions round down to a frame: with 4-byte
    // frames, position 10 becomes frame 2 and positionBytes reports 8.
    if (position > m_format.dataLength)
        return false;
    m_frame = position / m_format.blockAlign;
    m_fraction = 0.0;
    return true;
}

double BassChannel::bytesToSeconds(std::uint64_t bytes) const
{
    // Partial frames are dropped before dividing: with 4-byte frames at 44100 Hz, 176402 bytes are
    // 44100 frames, which is 1.0 s.
    return static_cast<double>(bytes / m_format.blockAlign) / m_format.sampleRate;
}

std::uint64_t BassChannel::secondsToBytes(double seconds) const
{
    // Example: 1.5 s at 44100 Hz is 66150 frames, or 264600 bytes with 4-byte frames. Negative and
    // NaN inputs give 0.
    const double frames = std::floor(seconds * m_format.sampleRate);
    if (!(frames > 0.0))
        return 0;
    // Caps the frame count so that its product with blockAlign stays well inside 64 bits.
    const double limit = static_cast<double>(std::numeric_limits<std::uint64_t>::max() / 4 / m_format.blockAlign);
    return static_cast<std::uint64_t>(std::min(frames, limit)) * m_format.blockAlign;
}

bool BassChannel::setAttribute(bass::DWORD attribute, float value)
{
    switch (attribute) {
    case bass::BASS_ATTRIB_FREQ:
        // 0 restores the source's own rate. For every attribute, the negated form also rejects
        // NaN.
        if (!(value == 0.0f || (value >= 1.0f && value <= BassWavReader::kMaxSampleRate)))
            return false;
        m_rate = value;
        return true;
    case bass::BASS_ATTRIB_VOL:
        if (!(value >= 0.0f && value <= 1.0f))
            return false;
        m_volume = value;
        return true;
    case bass::BASS_ATTRIB_PAN:
        if (!(value >= -1.0f && value <= 1.0f))
            return false;
        m_pan = value;
        return true;
    default:
        return false;
    }
}

bool BassChannel::attribute(bass::DWORD attribute, float &value) const
{
    switch (attribute) {
    case bass::BASS_ATTRIB_FREQ:
        value = m_rate == 0.0f ? static_cast<float>(m_format.sampleRate) : m_rate;
        return true;
    case bass::BASS_ATTRIB_VOL:
        value = m_volume;
        return true;
    case bass::BASS_ATTRIB_PAN:
        value = m_pan;
        return true;
    default:
        return false;
    }
}

// The position may be past the end here. Looping wraps it, so 1003 over 1000 frames becomes 3;
// otherwise it is pinned to the end and the channel stops, which marks it finished for auto-free.
bool BassChannel::atEnd()
{
    if (m_frame < m_totalFrames)
        return false;
    if ((m_flags & bass::BASS_SAMPLE_LOOP) && m_totalFrames > 0) {
        m_frame %= m_totalFrames;
        return false;
    }
    m_frame = m_totalFrames;
    m_fraction = 0.0;
    stop();
    return true;
}

void BassChannel::mixInto(float *mix, std::size_t frames, std::uint32_t deviceRate)
{
    const double sourceRate = m_rate == 0.0f ? m_format.sampleRate : m_rate;
    // Source frames per device frame: a 22050 Hz source on a 44100 Hz device steps 0.5, so each
    // source frame feeds two output frames, at t = 0 and t = 0.5.
    const double step = sourceRate / deviceRate;
    // Pan only lowers the far side: pan 0.5 gives left at half the volume and right at the full
    // volume.
    const float left = m_volume * (m_pan > 0.0f ? 1.0f - m_pan : 1.0f);
    const float right = m_volume * (m_pan < 0.0f ? 1.0f + m_pan : 1.0f);
    const bool loop = (m_flags & bass::BASS_SAMPLE_LOOP) != 0;

    // atEnd() runs after every step so that the position never rests past the end.
    if (atEnd())
        return;
    for (std::size_t n = 0; n < frames && m_state == State::Playing; ++n) {
        const Frame a = frameAt(m_frame);
        if (m_state != State::Playing)
            break; // the source could not be read: the stream ends here
        const bool haveNext = m_frame + 1 < m_totalFrames;
        // At the last frame the interpolation partner is frame 0 when looping and the frame itself
        // otherwise, so the tail holds its value instead of reading past the data.
        const Frame b = haveNext ? frameAt(m_frame + 1) : (loop ? frameAt(0) : a);
        const float t = static_cast<float>(m_fraction);
        mix[2 * n] += (a[0] + (b[0] - a[0]) * t) * left;
        mix[2 * n + 1] += (a[1] + (b[1] - a[1]) * t) * right;

        // The whole part of the fraction moves the frame, and the rest carries over to the next
        // output frame.
        m_fraction += step;
        const double whole = std::floor(m_fraction);
        m_fraction -= whole;
        m_frame += static_cast<std::uint64_t>(whole);
        if (atEnd())
            break;
    }
}

BassChannel::Frame BassChannel::frameAt(std::uint64_t index)
{
    if (index < m_cacheFirst || index - m_cacheFirst >= m_cache.size()) {
        // Start one frame early so that a frame and its successor share the cache.
        if (!fillCache(index > 0 ? index - 1 : 0) || index - m_cacheFirst >= m_cache.size()) {
            // A failed read ends the stream at this frame: the smaller m_totalFrames makes atEnd
            // stop it, and this frame is silent.
            m_totalFrames = index;
            stop();
            return {0.0f, 0.0f};
        }
    }
    return m_cache[index - m_cacheFirst];
}

bool BassChannel::fillCache(std::uint64_t first)
{
    m_cache.clear();
    m_cacheFirst = first;
    // Callers pass `first` below m_totalFrames, so the fill never runs past the last frame.
    const std::uint64_t count = std::min<std::uint64_t>(kCacheFrames, m_totalFrames - first);
    const std::size_t bytes = static_cast<std::size_t>(count) * m_format.blockAlign;
    if (!m_source->read(m_format.dataOffset + first * m_format.blockAlign, m_raw.data(), bytes))
        return false;

    const bool eightBit = m_format.bitsPerSample == 8;
    const int sampleBytes = eightBit ? 1 : 2;
    // 8-bit samples are unsigned around 128 and 16-bit ones are signed little-endian; both map
    // into [-1, 1). Byte 0 gives -1.0, and bytes 0x00 0x80 give -32768, also -1.0.
    auto sample = [&](std::size_t offset) {
        const unsigned char *p = m_raw.data() + offset;
        if (eightBit)
            return (static_cast<int>(p[0]) - 128) / 128.0f;
        return static_cast<std::int16_t>(p[0] | (p[1] << 8)) / 32768.0f;
    };
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::size_t offset = static_cast<std::size_t>(i) * m_format.blockAlign;
        const float l = sample(offset);
        // Any channel count other than 2 uses the first sample for both sides; blockAlign skips
        // the rest of each frame.
        const float r = m_format.channels == 2 ? sample(offset + sampleBytes) : l;
        m_cache.push_back({l, r});
    }
    return true;
}
