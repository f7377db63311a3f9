#include "sound/libbass/BassSdlOutput.h"

#include "sound/libbass/BassMixer.h"

namespace {
// About 12 ms at 44.1 kHz: short enough that a click follows the command at once.
constexpr Uint16 kDeviceFrames = 512;
} // namespace

std::unique_ptr<BassSdlOutput> BassSdlOutput::open(BassMixer &mixer)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return nullptr;
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(mixer.deviceRate());
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kDeviceFrames;
    want.callback = &BassSdlOutput::fill;
    want.userdata = &mixer;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts, so the mixer always sees the format it asked for.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    SDL_PauseAudioDevice(device, 0);
    return std::unique_ptr<BassSdlOutput>(new BassSdlOutput(device));
}

BassSdlOutput::BassSdlOutput(SDL_AudioDeviceID device) : m_device(device)
{
}

BassSdlOutput::~BassSdlOutput()
{
    // Returns after the last callback; the mixer is not touched afterwards.
    SDL_CloseAudioDevice(m_device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SDLCALL BassSdlOutput::fill(void *mixer, Uint8 *stream, int length)
{
    const std::size_t frames = static_cast<std::size_t>(length) / (2 * sizeof(std::int16_t));
    static_cast<BassMixer *>(mixer)->render(reinterpret_cast<std::int16_t *>(stream), frames);
}
