#pragma once

#include "app/core/SoundPlayer.h"

#include <QString>

#include <memory>

class QuestionBeep;
class TkvSoundBox;

// The sounds of Sound.dat through the sound component. A sound that cannot be
// played is reported through ErrorPresenter and the program goes on.
class SoundBoxPlayer : public SoundPlayer
{
public:
    explicit SoundBoxPlayer(TkvSoundBox &box);
    ~SoundBoxPlayer() override;

    void PlaySound(quint8 Index) override;
    void StopSound() override;
    // The wave player's two-note tone on the sound device, made on first use.
    void Beep() override;

private:
    TkvSoundBox &m_box;
    std::unique_ptr<QuestionBeep> m_beep;
};
