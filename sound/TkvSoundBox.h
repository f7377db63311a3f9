#pragma once

#include "sound/TkvBass.h"
#include "sound/TkvDataBuilder.h"

#include <QString>

#include <mutex>

// The main window's feedback sounds: the pack Sound.dat, the sound component and
// whether both were loaded (FSoundLoaded). Sounds: 0 click, 1 success, 2 warning,
// 3 error, 4 about box, 5 tip popup.
//
// Thread-safe: PlaySound is called from the UI thread and from build workers at
// the same time. One mutex serialises every call, so the component, which holds
// a single stream and buffer and takes no lock, sees one caller at a time and a
// second sound simply replaces the first. Exceptions of the component pass through.
class TkvSoundBox
{
public:
    TkvSoundBox() = default;
    TkvSoundBox(const TkvSoundBox &) = delete;
    TkvSoundBox &operator=(const TkvSoundBox &) = delete;

    // Loads ProgramFolder + "Sound.dat" with the program's pack tag and, only when
    // that succeeds, the sound library beside it. Returns FSoundLoaded. A missing
    // pack or library is silent; a wrong library version or a failed
    // initialisation raises (and the sounds stay off).
    bool LoadSounds(const QString &ProgramFolder);
    // The same with the pack and the library in folders of their own (an
    // installed program keeps them apart).
    bool LoadSounds(const QString &PackFolder, const QString &LibraryFolder);
    bool SoundLoaded() const;

    // Plays pack entry Index, cutting off the sound before it; silent when the
    // sounds are off or the entry does not exist.
    void PlaySound(quint8 Index);
    // Stops the current sound (the about box closing); nothing when the sounds are off.
    void StopSound();

private:
    mutable std::mutex FLock;
    TkvDataBuilder FSoundDat;
    TkvBass kvBass; // after FSoundDat: released first
    bool FSoundLoaded = false;
};
