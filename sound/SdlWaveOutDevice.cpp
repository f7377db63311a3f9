/*
 * Implements WaveOutDevice over SDL2 audio, with a queue shared between the caller's thread and
 * SDL's audio thread. open() checks the format, initialises SDL's audio subsystem under a
 * process-wide mutex and starts the device with fill() as its callback. write() copies the bytes
 * of each prepared header into m_queue, and fill() drains the queue period by period and hands
 * finished headers to the done callback. reset() returns everything queued, and close() refuses
 * until the queue is empty.
 */
#include "sound/SdlWaveOutDevice.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {

// SDL's subsystem counting is not thread-safe, and players may live on
// different threads.
std::mutex &sdlInitMutex()
{
    // A static local created once on first use; every SDL_InitSubSystem and SDL_QuitSubSystem call
    // here runs under it.
    static std::mutex mutex;
    return mutex;
}

constexpr int MaxChannels = 8;
constexpr quint32 MaxSampleRate = 768000;

// The tail shared by the standard sub-format GUIDs of the extensible record;
// the leading 16 bits carry the plain format tag.
constexpr unsigned char SubFormatGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
// An extensible record needs at least 22 extra bytes, with the sub-format GUID starting 6 bytes
// in; the GUID's first two bytes are the tag.
constexpr int SubFormatOffset = 6;
constexpr int ExtensibleExtraSize = 22;

// The plain tag of a format, looking through the extensible record.
int effectiveTag(const WaveFormat &format)
{
    if (format.ex.wFormatTag != WaveFormatEx::TagExtensible)
        return format.ex.wFormatTag;
    // A record that is too short or a GUID tail that does not match gives -1, which
    // sdlSampleFormat refuses.
    if (format.extra.size() < ExtensibleExtraSize)
        return -1;
    const char *guid = format.extra.constData() + SubFormatOffset;
    if (std::memcmp(guid + 2, SubFormatGuidTail, sizeof SubFormatGuidTail) != 0)
        return -1;
    return qFromLittleEndian<quint16>(guid);
}

SDL_AudioFormat sdlSampleFormat(int tag, int bits, bool *widen24)
{
    *widen24 = false;
    if (tag == WaveFormatEx::TagIeeeFloat)
        return bits == 32 ? AUDIO_F32LSB : 0;
    if (tag != WaveFormatEx::TagPcm)
        return 0;
    switch (bits) {
    case 8: return AUDIO_U8;
    case 16: return AUDIO_S16LSB;
    case 24: *widen24 = true; return AUDIO_S32LSB;
    case 32: return AUDIO_S32LSB;
    default: return 0;
    }
}

// A callback period of at most 1/32 s, so that the player's 1/8 s of queued
// buffers always covers several periods.
Uint16 callbackSamples(quint32 rate)
{
    // For 22050 Hz, rate / 32 is 689 and the loop stops at 512 samples (about 23 ms); for 44100 Hz
    // it stops at 1024; any rate below 4096 keeps the minimum of 64.
    Uint16 samples = 64;
    while (samples < 4096 && samples * 2u <= rate / 32)
        samples *= 2;
    return samples;
}

} // namespace

SdlWaveOutDevice::~SdlWaveOutDevice()
{
    // Closing here skips the empty-queue check of close(), so headers still queued are dropped
    // without being handed back.
    if (isOpen())
        closeSdlDevice();
}

bool SdlWaveOutDevice::audioFormatFor(const WaveFormat &format, SDL_AudioSpec *wanted, bool *widen24)
{
    const WaveFormatEx &ex = format.ex;
    const SDL_AudioFormat sampleFormat = sdlSampleFormat(effectiveTag(format), ex.wBitsPerSample, widen24);
    // The block alignment must be one whole frame; for example, 2 channels of 24 bits need 6.
    if (sampleFormat == 0 || ex.nChannels < 1 || ex.nChannels > MaxChannels || ex.nSamplesPerSec < 1
        || ex.nSamplesPerSec > MaxSampleRate || ex.nBlockAlign != ex.nChannels * ex.wBitsPerSample / 8)
        return false;
    SDL_zerop(wanted);
    wanted->freq = static_cast<int>(ex.nSamplesPerSec);
    wanted->format = sampleFormat;
    wanted->channels = static_cast<Uint8>(ex.nChannels);
    wanted->samples = callbackSamples(ex.nSamplesPerSec);
    return true;
}

WaveOutDevice::Result SdlWaveOutDevice::open(const WaveFormat &format, DoneCallback done)
{
    if (isOpen())
        return Allocated;
    SDL_AudioSpec wanted;
    bool widen24 = false;
    if (!audioFormatFor(format, &wanted, &widen24))
        return BadFormat;
    wanted.callback = &SdlWaveOutDevice::audioCallback;
    wanted.userdata = this;
    // Set before SDL starts its thread; neither changes while the device is open.
    m_done = std::move(done);
    m_widen24 = widen24;
    // Leftover bytes from an earlier opening must not be put in front of the first buffer.
    m_carry.clear();

    std::lock_guard init(sdlInitMutex());
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        m_done = nullptr;
        return NoDriver;
    }
    SDL_AudioSpec obtained;
    // With no allowed changes, SDL converts to the wanted spec itself, so the queued bytes can
    // stay in the requested format.
    m_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (m_device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_done = nullptr;
        return NoDriver;
    }
    m_silence = obtained.silence;
    // SDL opens devices paused; unpausing starts the callbacks, which play silence until something
    // is written.
    SDL_PauseAudioDevice(m_device, 0);
    return NoError;
}

WaveOutDevice::Result SdlWaveOutDevice::prepareHeader(WaveHeader *header)
{
    if (!isOpen())
        return InvalidHandle;
    if (!header || (!header->data && header->bufferLength != 0))
        return InvalidParameter;
    std::lock_guard lock(m_mutex);
    header->flags |= WaveHeader::FlagPrepared;
    return NoError;
}

WaveOutDevice::Result SdlWaveOutDevice::unprepareHeader(WaveHeader *header)
{
    if (!isOpen())
        return InvalidHandle;
    if (!header)
        return InvalidParameter;
    std::lock_guard lock(m_mutex);
    // A header still in the queue cannot be unprepared; reset() or playback must return it first.
    if (header->flags & WaveHeader::FlagInQueue)
        return StillPlaying;
    header->flags &= ~WaveHeader::FlagPrepared;
    return NoError;
}

WaveOutDevice::Result SdlWaveOutDevice::write(WaveHeader *header)
{
    if (!isOpen())
        return InvalidHandle;
    if (!header || (!header->data && header->bufferLength != 0))
        return InvalidParameter;
    std::lock_guard lock(m_mutex);
    if (!(header->flags & WaveHeader::FlagPrepared))
        return Unprepared;
    if (header->flags & WaveHeader::FlagInQueue)
        return StillPlaying;
    // Done is cleared so that a reused header reads as pending until fill() or reset() hands it
    // back.
    header->flags = (header->flags | WaveHeader::FlagInQueue) & ~WaveHeader::FlagDone;
    // The bytes are converted and copied now, under the lock because deviceBytes() updates
    // m_carry, so fill() never reads the caller's buffer.
    m_queue.push_back(Entry{header, deviceBytes(*header), 0});
    return NoError;
}

QByteArray SdlWaveOutDevice::deviceBytes(const WaveHeader &header)
{
    const QByteArray raw(header.data, static_cast<qsizetype>(header.bufferLength));
    if (!m_widen24)
        return raw;
    // 24-bit samples become the top three bytes of 32-bit ones; a sample split
    // across two buffers is completed by the next write.
    const QByteArray input = m_carry + raw;
    // For example, an empty carry and 7 input bytes give 2 samples, 8 output bytes and 1 carried
    // byte; a following write of 5 bytes completes 2 more samples with nothing left over.
    const qsizetype samples = input.size() / 3;
    QByteArray out(samples * 4, '\0');
    for (qsizetype i = 0; i < samples; ++i)
        std::memcpy(out.data() + i * 4 + 1, input.constData() + i * 3, 3);
    m_carry = input.mid(samples * 3);
    return out;
}

WaveOutDevice::Result SdlWaveOutDevice::pause()
{
    if (!isOpen())
        return InvalidHandle;
    SDL_PauseAudioDevice(m_device, 1);
    return NoError;
}

WaveOutDevice::Result SdlWaveOutDevice::restart()
{
    if (!isOpen())
        return InvalidHandle;
    SDL_PauseAudioDevice(m_device, 0);
    return NoError;
}

WaveOutDevice::Result SdlWaveOutDevice::reset()
{
    if (!isOpen())
        return InvalidHandle;
    // Headers are collected under the lock and handed back after it is released, because a done
    // callback that calls unprepareHeader() would otherwise deadlock on the non-recursive mutex.
    std::vector<WaveHeader *> returned;
    {
        std::lock_guard lock(m_mutex);
        for (const Entry &entry : m_queue) {
            entry.header->flags = (entry.header->flags & ~WaveHeader::FlagInQueue) | WaveHeader::FlagDone;
            returned.push_back(entry.header);
        }
        m_queue.clear();
        m_carry.clear();
    }
    handBack(returned);
    return NoError;
}

WaveOutDevice::Result SdlWaveOutDevice::close()
{
    if (!isOpen())
        return InvalidHandle;
    {
        std::lock_guard lock(m_mutex);
        // Closing while buffers are queued is refused; the caller must reset() first.
        if (!m_queue.empty())
            return StillPlaying;
    }
    closeSdlDevice();
    return NoError;
}

void SdlWaveOutDevice::closeSdlDevice()
{
    // Waits for the audio thread, so no callback runs after this.
    SDL_CloseAudioDevice(m_device);
    m_device = 0;
    {
        std::lock_guard init(sdlInitMutex());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    std::lock_guard lock(m_mutex);
    m_queue.clear();
    m_carry.clear();
    m_done = nullptr;
}

void SDLCALL SdlWaveOutDevice::audioCallback(void *userdata, Uint8 *stream, int len)
{
    static_cast<SdlWaveOutDevice *>(userdata)->fill(stream, len);
}

void SdlWaveOutDevice::fill(Uint8 *stream, int len)
{
    std::vector<WaveHeader *> played;
    qsizetype filled = 0;
    {
        std::lock_guard lock(m_mutex);
        while (!m_queue.empty()) {
            Entry &entry = m_queue.front();
            // Copies what fits of the front entry; a finished entry is popped, and the loop moves
            // to the next one within the same period.
            const qsizetype count = std::min<qsizetype>(len - filled, entry.bytes.size() - entry.offset);
            std::memcpy(stream + filled, entry.bytes.constData() + entry.offset, static_cast<size_t>(count));
            filled += count;
            entry.offset += count;
            // A partly played entry stays at the front, with its offset, for the next period.
            if (entry.offset < entry.bytes.size())
                break;
            entry.header->flags = (entry.header->flags & ~WaveHeader::FlagInQueue) | WaveHeader::FlagDone;
            played.push_back(entry.header);
            m_queue.pop_front();
        }
    }
    // The rest of the period is filled with silence, and all of it is when the queue is empty.
    std::memset(stream + filled, m_silence, static_cast<size_t>(len - filled));
    // Runs on SDL's audio thread, outside the lock, for the same reason as in reset().
    handBack(played);
}

void SdlWaveOutDevice::handBack(const std::vector<WaveHeader *> &headers) const
{
    if (!m_done)
        return;
    for (WaveHeader *header : headers)
        m_done(header);
}
