/*
 * Owns the one device state behind the exported functions: the mixer and the output that drives
 * it, both created by init and destroyed by free under one lock. A set m_mixer is what every other
 * call checks as initialised. Stream calls take this lock and then go to the mixer, which takes
 * its own.
 */
#include "sound/libbass/BassLibrary.h"

#include "sound/libbass/BassMixer.h"
#include "sound/libbass/BassSdlOutput.h"
#include "sound/libbass/BassSilentOutput.h"
#include "sound/libbass/BassWavReader.h"

BassLibrary &BassLibrary::instance()
{
    // A function-local static: built once on first use, even when several threads call at once,
    // and destroyed at exit, where the destructor frees any open device.
    static BassLibrary library;
    return library;
}

BassLibrary::~BassLibrary()
{
    free();
}

int BassLibrary::init(int device, bass::DWORD freq)
{
    std::lock_guard lock(m_mutex);
    if (m_mixer)
        return bass::BASS_ERROR_ALREADY;
    if (device < bass::BASS_DEVICE_DEFAULT || device > bass::BASS_DEVICE_FIRST)
        return bass::BASS_ERROR_DEVICE;
    // A frequency of 0 picks 44100 Hz; anything above 384000 Hz fails with BASS_ERROR_FREQ.
    if (freq == 0)
        freq = kDefaultRate;
    if (freq > kMaxRate)
        return bass::BASS_ERROR_FREQ;

    // The mixer exists before the output because the output holds a reference to it. On any
    // failure both locals are dropped and the library stays uninitialised.
    auto mixer = std::make_unique<BassMixer>(freq);
    int error = bass::BASS_OK;
    auto output = [&]() -> std::unique_ptr<BassOutput> {
        if (device == bass::BASS_DEVICE_NOSOUND)
            return std::make_unique<BassSilentOutput>(*mixer);
        if (auto sdl = BassSdlOutput::open(*mixer))
            return sdl;
        // Without a sound device the default one plays into silence, so a
        // machine without audio starts without an error.
        if (device == bass::BASS_DEVICE_DEFAULT)
            return std::make_unique<BassSilentOutput>(*mixer);
        error = bass::BASS_ERROR_DRIVER;
        return nullptr;
    }();
    if (!output)
        return error;
    // Members are set only after both parts exist, so a non-null m_mixer always comes with an
    // output.
    m_mixer = std::move(mixer);
    m_output = std::move(output);
    return bass::BASS_OK;
}

int BassLibrary::free()
{
    std::lock_guard lock(m_mutex);
    if (!m_mixer)
        return bass::BASS_ERROR_INIT;
    // The output goes first: its destructor returns only when the mixer is no longer being called.
    m_output.reset();
    m_mixer.reset();
    return bass::BASS_OK;
}

int BassLibrary::createStream(std::unique_ptr<BassDataSource> source, bass::DWORD flags, bass::HSTREAM &handle)
{
    std::lock_guard lock(m_mutex);
    if (!m_mixer)
        return bass::BASS_ERROR_INIT;
    // Decoding channels are read with BASS_ChannelGetData, which we do not offer.
    if (flags & bass::BASS_STREAM_DECODE)
        return bass::BASS_ERROR_NOTAVAIL;
    BassWavFormat format;
    // On a format error the source is destroyed here, which closes any file, and `handle` is left
    // untouched.
    if (const int error = BassWavReader::read(*source, format); error != bass::BASS_OK)
        return error;
    handle = m_mixer->add(std::make_unique<BassChannel>(std::move(source), format, flags));
    return bass::BASS_OK;
}

int BassLibrary::freeStream(bass::HSTREAM handle)
{
    std::lock_guard lock(m_mutex);
    if (!m_mixer)
        return bass::BASS_ERROR_INIT;
    return m_mixer->remove(handle) ? bass::BASS_OK : bass::BASS_ERROR_HANDLE;
}

int BassLibrary::withChannel(bass::HSTREAM handle, const std::function<int(BassChannel &)> &operation)
{
    std::lock_guard lock(m_mutex);
    if (!m_mixer)
        return bass::BASS_ERROR_INIT;
    return m_mixer->withChannel(handle, operation);
}

int BassLibrary::checkInitialised()
{
    std::lock_guard lock(m_mutex);
    return m_mixer ? bass::BASS_OK : bass::BASS_ERROR_INIT;
}
