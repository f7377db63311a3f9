#pragma once

#include "sound/TkvBassDll.h"
#include "sound/libbass/BassApi.h"

#include <QByteArray>
#include <QLibrary>

#include <memory>

class QIODevice;
class QTemporaryFile;

// Kind of the current sound.
enum TBassSource { BSSo_None, BSSo_File, BSSo_Stream, BSSo_URL };

// The sound component: loads the sound library (2.4 interface) at run time,
// initialises the default output device and plays one sound at a time from memory.
//
// Failures raise EBassError or EBassGeneral with fixed texts. Not thread-safe:
// it holds one stream handle and one buffer; callers on several threads must
// serialise (TkvSoundBox does).
class TkvBass
{
public:
    TkvBass();
    ~TkvBass();
    TkvBass(const TkvBass &) = delete;
    TkvBass &operator=(const TkvBass &) = delete;

    TkvBassDll &BassDll() { return FBass; }

    // Loads and initialises the library; true when loaded. A missing or
    // unloadable file gives false; a wrong version or a failed initialisation raises.
    bool LoadBass();
    void FreeBass();

    // Makes the whole content of Stream the current sound (an empty one leaves none).
    void LoadFromStream(QIODevice *Stream);
    // Returns at once; Loop restarts the sound from its beginning.
    void Play(bool Loop);
    // Stops the current sound and rewinds it.
    void Stop();
    // Releases the current sound; BError raises when the library is not loaded.
    void FreeSound(bool BError);

    bool Loaded() const { return FLoaded; }
    TBassSource Source() const { return FSource; }
    bass::HSTREAM Handle() const { return Fhandle; }

    // Raises the exception for a library error code; 0 and codes not in the
    // table raise nothing.
    static void RaiseError(int Code);
    // The component's own code for a library that is not loaded.
    static constexpr int ErrorNotLoaded = 50;

private:
    struct TBassFunctions
    {
        decltype(&bass::BASS_GetVersion) BASS_GetVersion = nullptr;
        decltype(&bass::BASS_Init) BASS_Init = nullptr;
        decltype(&bass::BASS_Free) BASS_Free = nullptr;
        decltype(&bass::BASS_ChannelBytes2Seconds) BASS_ChannelBytes2Seconds = nullptr;
        decltype(&bass::BASS_ChannelGetPosition) BASS_ChannelGetPosition = nullptr;
        decltype(&bass::BASS_ChannelGetLength) BASS_ChannelGetLength = nullptr;
        decltype(&bass::BASS_StreamCreateFile) BASS_StreamCreateFile = nullptr;
        decltype(&bass::BASS_ChannelPlay) BASS_ChannelPlay = nullptr;
        decltype(&bass::BASS_ChannelStop) BASS_ChannelStop = nullptr;
        decltype(&bass::BASS_ChannelPause) BASS_ChannelPause = nullptr;
        decltype(&bass::BASS_StreamFree) BASS_StreamFree = nullptr;
        decltype(&bass::BASS_ChannelSetAttribute) BASS_ChannelSetAttribute = nullptr;
        decltype(&bass::BASS_ChannelSetPosition) BASS_ChannelSetPosition = nullptr;
        decltype(&bass::BASS_ErrorGetCode) BASS_ErrorGetCode = nullptr;
        decltype(&bass::BASS_ChannelSeconds2Bytes) BASS_ChannelSeconds2Bytes = nullptr;
        decltype(&bass::BASS_ChannelGetAttribute) BASS_ChannelGetAttribute = nullptr;
        decltype(&bass::BASS_ChannelFlags) BASS_ChannelFlags = nullptr;
        decltype(&bass::BASS_ChannelGetData) BASS_ChannelGetData = nullptr;
        decltype(&bass::BASS_StreamCreateURL) BASS_StreamCreateURL = nullptr;
    };

    // Unloads the library when the handle goes, also when loading is abandoned.
    struct LibraryUnloader
    {
        void operator()(QLibrary *library) const;
    };
    using LibraryHandle = std::unique_ptr<QLibrary, LibraryUnloader>;

    QString libraryFile();
    void resolveAll(QLibrary &library, TBassFunctions &functions) const;
    static void checkVersionAndInit(const TBassFunctions &functions);
    void raiseLastError() const;
    void raiseIfNotLoaded() const;

    bass::HSTREAM Fhandle = 0;
    TkvBassDll FBass;
    bool FLoaded = false;
    TBassSource FSource = BSSo_None;
    QByteArray PlayMem; // the library plays from these bytes in place
    LibraryHandle FBassHandle;
    std::unique_ptr<QTemporaryFile> FStreamFile; // the library written out from BassDll.Stream
    TBassFunctions F;
};
