#pragma once

#include "sound/libbass/BassOutput.h"

#include <SDL.h>

#include <memory>

class BassMixer;

// Plays the mixer through an SDL audio device (16-bit stereo at the mixer's rate;
// SDL converts to whatever the hardware wants).
class BassSdlOutput : public BassOutput
{
public:
    // Null when SDL has no audio driver or device to offer.
    static std::unique_ptr<BassSdlOutput> open(BassMixer &mixer);
    ~BassSdlOutput() override;

    BassSdlOutput(const BassSdlOutput &) = delete;
    BassSdlOutput &operator=(const BassSdlOutput &) = delete;

private:
    explicit BassSdlOutput(SDL_AudioDeviceID device);
    static void SDLCALL fill(void *mixer, Uint8 *stream, int length);

    SDL_AudioDeviceID m_device;
};
