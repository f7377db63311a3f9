#include "app/core/SoundBoxPlayer.h"

#include "platform/ErrorPresenter.h"
#include "sound/QuestionBeep.h"
#include "sound/SdlWaveOutDevice.h"
#include "sound/TkvSoundBox.h"

#include <exception>

SoundBoxPlayer::SoundBoxPlayer(TkvSoundBox &box) : m_box(box) {}

SoundBoxPlayer::~SoundBoxPlayer() = default;

// A broken sound must not break the command that wanted it, and an exception
// must not cross the event loop: the message is shown and the command goes on.
void SoundBoxPlayer::PlaySound(quint8 Index)
{
    try {
        m_box.PlaySound(Index);
    } catch (const std::exception &e) {
        ErrorPresenter::show(QString::fromUtf8(e.what()));
    }
}

void SoundBoxPlayer::StopSound()
{
    try {
        m_box.StopSound();
    } catch (const std::exception &e) {
        ErrorPresenter::show(QString::fromUtf8(e.what()));
    }
}

// A machine without a sound device gives no beep; that is no error.
void SoundBoxPlayer::Beep()
{
    if (!m_beep)
        m_beep = std::make_unique<QuestionBeep>(std::make_unique<SdlWaveOutDevice>());
    m_beep->play();
}
