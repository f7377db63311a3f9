#pragma once

#include <QtGlobal>

// The program's feedback sounds, by index: 0 click, 1 success, 2 warning,
// 3 error, 4 about box, 5 tip popup. Called from the user-interface thread
// and from build workers; never throws.
class SoundPlayer
{
public:
    enum Sound : quint8 { Click = 0, Success = 1, Warning = 2, Error = 3, About = 4, Tip = 5 };

    virtual ~SoundPlayer() = default;
    virtual void PlaySound(quint8 Index) = 0;
    // Stops what is playing (the about box closing).
    virtual void StopSound() = 0;
    // The desktop's default beep (a cleanup has finished). UI thread.
    virtual void Beep() = 0;
};
