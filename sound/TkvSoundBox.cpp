/*
 * Plays sounds from the pack "Sound.dat" through the sound component, with one mutex guarding the
 * pack, the component and the loaded flag. LoadSounds must succeed first: it points the component
 * at the library, loads the pack with the fixed tag, then loads the library. PlaySound extracts an
 * entry by its Index field into memory and starts it once.
 */
#include "sound/TkvSoundBox.h"

#include "sound/SoundPackTag.h"

#include <QBuffer>
#include <QDir>

namespace {

QString asFolder(const QString &path)
{
    QString folder = QDir::fromNativeSeparators(path);
    // An empty path stays empty, so the file names are then relative to the current directory.
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

} // namespace

bool TkvSoundBox::LoadSounds(const QString &ProgramFolder)
{
    return LoadSounds(ProgramFolder, ProgramFolder);
}

bool TkvSoundBox::LoadSounds(const QString &PackFolder, const QString &LibraryFolder)
{
    std::lock_guard lock(FLock);
    // Cleared first, so a failed reload leaves playing disabled.
    FSoundLoaded = false;
    kvBass.BassDll().SetFilename(asFolder(LibraryFolder) + TkvBassDll::LibraryName());
    if (!FSoundDat.LoadFromFile(SoundPackTag, asFolder(PackFolder) + QStringLiteral("Sound.dat")))
        return false;
    FSoundLoaded = kvBass.LoadBass();
    return FSoundLoaded;
}

bool TkvSoundBox::SoundLoaded() const
{
    std::lock_guard lock(FLock);
    return FSoundLoaded;
}

void TkvSoundBox::PlaySound(quint8 Index)
{
    std::lock_guard lock(FLock);
    if (!FSoundLoaded)
        return;
    QBuffer sound;
    sound.open(QIODevice::ReadWrite);
    if (!FSoundDat.Extract(Index, &sound) || sound.size() == 0)
        return;
    // Extract leaves the buffer positioned after the bytes it wrote.
    sound.seek(0);
    kvBass.LoadFromStream(&sound);
    kvBass.Play(false);
}

void TkvSoundBox::StopSound()
{
    std::lock_guard lock(FLock);
    if (FSoundLoaded)
        kvBass.Stop();
}
