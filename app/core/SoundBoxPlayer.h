#pragma once

#include "app/core/SoundPlayer.h"

#include <QString>

class TkvSoundBox;

// The sounds of Sound.dat through the sound component. A sound that cannot be
// played is reported through ErrorPresenter and the program goes on.
class SoundBoxPlayer : public SoundPlayer
{
public:
    explicit SoundBoxPlayer(TkvSoundBox &box);

    void PlaySound(quint8 Index) override;
    void StopSound() override;

private:
    TkvSoundBox &m_box;
};
