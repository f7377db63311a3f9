/*
 * Declares the entry points with C linkage so that they are found by their plain names, and
 * exports them from the shared library: through dllexport on Windows and through default symbol
 * visibility elsewhere. Every call except BASS_GetVersion and BASS_ErrorGetCode records a
 * per-thread code that BASS_ErrorGetCode then returns.
 */
#pragma once

#include "sound/libbass/BassTypes.h"

// The functions the sound library exports with C linkage. Programs look them up
// by name at run time; this header serves the library itself and its tests.
#if defined(_WIN32)
#define BASS_API extern "C" __declspec(dllexport)
#else
#define BASS_API extern "C" __attribute__((visibility("default")))
#endif

namespace bass {

BASS_API DWORD BASS_GetVersion();
BASS_API BOOL BASS_Init(int device, DWORD freq, DWORD flags, void *win, const void *clsid);
BASS_API BOOL BASS_Free();
BASS_API int BASS_ErrorGetCode();

// A nonzero `mem` plays `length` bytes at `file` in place; otherwise `file` is a path, UTF-16 when
// `flags` has BASS_UNICODE and UTF-8 without it.
BASS_API HSTREAM BASS_StreamCreateFile(BOOL mem, const void *file, QWORD offset, QWORD length, DWORD flags);
BASS_API HSTREAM BASS_StreamCreateURL(const char *url, DWORD offset, DWORD flags, DOWNLOADPROC *proc, void *user);
BASS_API BOOL BASS_StreamFree(HSTREAM handle);

BASS_API BOOL BASS_ChannelPlay(DWORD handle, BOOL restart);
BASS_API BOOL BASS_ChannelStop(DWORD handle);
BASS_API BOOL BASS_ChannelPause(DWORD handle);
BASS_API DWORD BASS_ChannelIsActive(DWORD handle);

BASS_API QWORD BASS_ChannelSeconds2Bytes(DWORD handle, double pos);
BASS_API double BASS_ChannelBytes2Seconds(DWORD handle, QWORD pos);
BASS_API QWORD BASS_ChannelGetLength(DWORD handle, DWORD mode);
BASS_API QWORD BASS_ChannelGetPosition(DWORD handle, DWORD mode);
BASS_API BOOL BASS_ChannelSetPosition(DWORD handle, QWORD pos, DWORD mode);

BASS_API BOOL BASS_ChannelSetAttribute(DWORD handle, DWORD attrib, float value);
BASS_API BOOL BASS_ChannelGetAttribute(DWORD handle, DWORD attrib, float *value);
BASS_API DWORD BASS_ChannelFlags(DWORD handle, DWORD flags, DWORD mask);
BASS_API DWORD BASS_ChannelGetData(DWORD handle, void *buffer, DWORD length);

} // namespace bass
