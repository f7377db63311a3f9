#pragma once

#include "sound/SoundPackTag.h"

#include <QByteArray>
#include <QString>

// The six feedback sounds of Sound.dat (0 click, 1 success, 2 warning,
// 3 error, 4 about, 5 tip) as 16-bit mono 44.1 kHz WAV files.
class FeedbackSounds
{
public:
    static constexpr int Count = SoundCount;

    // Empty for an index outside 0..Count-1.
    static QByteArray wav(int index);
    // The entry name the sound is stored under in the pack.
    static QString name(int index);
};
