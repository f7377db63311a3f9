#pragma once

#include <QtGlobal>

// The tag the program reads Sound.dat with, and the one zemblar-soundpack
// writes it with. Changing it makes every existing Sound.dat unreadable.
inline constexpr qint32 SoundPackTag = 0x5A534E44;

// Entries of Sound.dat, by their Index.
enum class SoundIndex : quint8 {
    Click = 0,
    Success = 1,
    Warning = 2,
    Error = 3,
    About = 4,
    Tip = 5,
};
inline constexpr int SoundCount = 6;
