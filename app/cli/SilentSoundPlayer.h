#pragma once

#include "app/core/SoundPlayer.h"

// A build server has no one to hear the feedback sounds, and often no sound
// device to open: the command line plays nothing.
class SilentSoundPlayer : public SoundPlayer
{
public:
    void PlaySound(quint8) override {}
    void StopSound() override {}
    void Beep() override {}
};
