// The exported C interface: argument checks, the per-thread error code, and
// forwarding to BassLibrary.
#include "sound/libbass/BassApi.h"

#include "sound/libbass/BassFileSource.h"
#include "sound/libbass/BassLibrary.h"
#include "sound/libbass/BassMemorySource.h"

#include <cmath>
#include <string>

namespace bass {

namespace {

// 2.4, our own revision 1.0.
constexpr DWORD kVersion = 0x02040100;

// Failure results for the calls that return a byte count or a flag set: every bit set.
constexpr QWORD kBadQword = static_cast<QWORD>(-1);
constexpr DWORD kBadDword = static_cast<DWORD>(-1);

// Each thread sees only the code of its own most recent call; BASS_GetVersion and
// BASS_ErrorGetCode leave it untouched.
thread_local int t_lastError = BASS_OK;

// Records `error` for the calling thread and picks the matching result.
template <typename T>
T finish(int error, T success, T failure)
{
    // Success also stores BASS_OK, so the thread's previous error is cleared.
    t_lastError = error;
    return error == BASS_OK ? success : failure;
}

BOOL finish(int error)
{
    return finish(error, kTrue, kFalse);
}

BassLibrary &library()
{
    return BassLibrary::instance();
}

// Both forms read null-terminated text; a name that cannot be converted throws, and openSource
// catches it.
std::filesystem::path pathOf(const void *file, DWORD flags)
{
    // Without BASS_UNICODE a name is UTF-8 here; with it, UTF-16.
    if (flags & BASS_UNICODE)
        return std::filesystem::path(std::u16string(static_cast<const char16_t *>(file)));
    return std::filesystem::path(std::u8string(static_cast<const char8_t *>(file)));
}

// Builds the stream's byte source, or returns null with `error` set. A null `file` is rejected for
// both kinds. For memory, `file` is the block's start and `length` its size, which must not be
// zero.
std::unique_ptr<BassDataSource> openSource(BOOL mem, const void *file, QWORD offset, QWORD length, DWORD flags,
                                           int &error)
{
    if (!file) {
        error = BASS_ERROR_ILLPARAM;
        return nullptr;
    }
    if (mem) {
        // Memory streams play the caller's block in place; it needs a length.
        if (length == 0) {
            error = BASS_ERROR_ILLPARAM;
            return nullptr;
        }
        return std::make_unique<BassMemorySource>(file, length);
    }
    try {
        return BassFileSource::open(pathOf(file, flags), offset, length, error);
    } catch (const std::exception &) {
        // A name that is not valid text in its encoding.
        error = BASS_ERROR_FILEOPEN;
        return nullptr;
    }
}

} // namespace

DWORD BASS_GetVersion()
{
    return kVersion;
}

BOOL BASS_Init(int device, DWORD freq, DWORD /*flags*/, void * /*win*/, const void * /*clsid*/)
{
    return finish(library().init(device, freq));
}

BOOL BASS_Free()
{
    return finish(library().free());
}

int BASS_ErrorGetCode()
{
    return t_lastError;
}

// The device check comes first so that nothing is opened without a device. createStream checks
// again under the library lock, so a free between the two still fails with BASS_ERROR_INIT and the
// source is released.
HSTREAM BASS_StreamCreateFile(BOOL mem, const void *file, QWORD offset, QWORD length, DWORD flags)
{
    if (const int error = library().checkInitialised(); error != BASS_OK)
        return finish<HSTREAM>(error, 0, 0);
    int error = BASS_OK;
    auto source = openSource(mem, file, offset, length, flags, error);
    if (!source)
        return finish<HSTREAM>(error, 0, 0);
    HSTREAM handle = 0;
    error = library().createStream(std::move(source), flags, handle);
    return finish<HSTREAM>(error, handle, 0);
}

// URL streams are never created: the result is BASS_ERROR_NOTAVAIL once initialised and
// BASS_ERROR_INIT before that.
HSTREAM BASS_StreamCreateURL(const char * /*url*/, DWORD /*offset*/, DWORD /*flags*/, DOWNLOADPROC * /*proc*/,
                             void * /*user*/)
{
    const int error = library().checkInitialised();
    return finish<HSTREAM>(error == BASS_OK ? BASS_ERROR_NOTAVAIL : error, 0, 0);
}

BOOL BASS_StreamFree(HSTREAM handle)
{
    return finish(library().freeStream(handle));
}

// A playing channel is left alone unless `restart` is set. A paused or stopped one resumes from
// its position, or from the start with `restart`.
BOOL BASS_ChannelPlay(DWORD handle, BOOL restart)
{
    return finish(library().withChannel(handle, [&](BassChannel &channel) {
        if (channel.state() != BassChannel::State::Playing || restart)
            channel.play(restart != 0);
        return BASS_OK;
    }));
}

BOOL BASS_ChannelStop(DWORD handle)
{
    return finish(library().withChannel(handle, [](BassChannel &channel) {
        channel.stop();
        return BASS_OK;
    }));
}

// Pausing twice gives BASS_ERROR_ALREADY and pausing a stopped channel gives BASS_ERROR_NOPLAY;
// neither changes the state.
BOOL BASS_ChannelPause(DWORD handle)
{
    return finish(library().withChannel(handle, [](BassChannel &channel) {
        if (channel.state() == BassChannel::State::Paused)
            return BASS_ERROR_ALREADY;
        if (channel.state() != BassChannel::State::Playing)
            return BASS_ERROR_NOPLAY;
        channel.pause();
        return BASS_OK;
    }));
}

// Any failure, such as an unknown or already auto-freed handle, reads as stopped, with the reason
// left in the thread's error code.
DWORD BASS_ChannelIsActive(DWORD handle)
{
    DWORD active = BASS_ACTIVE_STOPPED;
    const int error = library().withChannel(handle, [&](BassChannel &channel) {
        switch (channel.state()) {
        case BassChannel::State::Playing: active = BASS_ACTIVE_PLAYING; break;
        case BassChannel::State::Paused: active = BASS_ACTIVE_PAUSED; break;
        case BassChannel::State::Stopped: active = BASS_ACTIVE_STOPPED; break;
        }
        return BASS_OK;
    });
    return finish(error, active, BASS_ACTIVE_STOPPED);
}

QWORD BASS_ChannelSeconds2Bytes(DWORD handle, double pos)
{
    QWORD bytes = 0;
    const int error = library().withChannel(handle, [&](BassChannel &channel) {
        // The negated test also rejects NaN, which fails every comparison; infinity is rejected
        // separately.
        if (!(pos >= 0.0) || std::isinf(pos))
            return BASS_ERROR_ILLPARAM;
        bytes = channel.secondsToBytes(pos);
        return BASS_OK;
    });
    return finish(error, bytes, kBadQword);
}

double BASS_ChannelBytes2Seconds(DWORD handle, QWORD pos)
{
    double seconds = 0.0;
    const int error = library().withChannel(handle, [&](BassChannel &channel) {
        seconds = channel.bytesToSeconds(pos);
        return BASS_OK;
    });
    return finish(error, seconds, -1.0);
}

// Only byte positions are kept, so any other mode fails with BASS_ERROR_NOTAVAIL. The length is
// the data length recorded in the stream's format.
QWORD BASS_ChannelGetLength(DWORD handle, DWORD mode)
{
    QWORD length = 0;
    const int error = library().withChannel(handle, [&](BassChannel &channel) {
        if (mode != BASS_POS_BYTE)
            return BASS_ERROR_NOTAVAIL;
        length = channel.lengthBytes();
        return BASS_OK;
    });
    return finish(error, length, kBadQword);
}

QWORD BASS_ChannelGetPosition(DWORD handle, DWORD mode)
{
    QWORD position = 0;
    const int error = library().withChannel(handle, [&](BassChannel &channel) {
        if (mode != BASS_POS_BYTE)
            return BASS_ERROR_NOTAVAIL;
        position = channel.positionBytes();
        return BASS_OK;
    });
    return finish(error, position, kBadQword);
}

// A position past the data length fails with BASS_ERROR_POSITION; the channel rounds one inside it
// down to a whole frame.
BOOL BASS_ChannelSetPosition(DWORD handle, QWORD pos, DWORD mode)
{
    return finish(library().withChannel(handle, [&](BassChannel &channel) {
        if (mode != BASS_POS_BYTE)
            return BASS_ERROR_NOTAVAIL;
        return channel.setPositionBytes(pos) ? BASS_OK : BASS_ERROR_POSITION;
    }));
}

namespace {
// Chooses between the two errors below: an attribute outside these three gives BASS_ERROR_ILLTYPE,
// and a known one with a rejected value gives BASS_ERROR_ILLPARAM.
bool knownAttribute(DWORD attrib)
{
    return attrib == BASS_ATTRIB_FREQ || attrib == BASS_ATTRIB_VOL || attrib == BASS_ATTRIB_PAN;
}
} // namespace

BOOL BASS_ChannelSetAttribute(DWORD handle, DWORD attrib, float value)
{
    return finish(library().withChannel(handle, [&](BassChannel &channel) {
        if (!knownAttribute(attrib))
            return BASS_ERROR_ILLTYPE;
        return channel.setAttribute(attrib, value) ? BASS_OK : BASS_ERROR_ILLPARAM;
    }));
}

BOOL BASS_ChannelGetAttribute(DWORD handle, DWORD attrib, float *value)
{
    return finish(library().withChannel(handle, [&](BassChannel &channel) {
        if (!knownAttribute(attrib))
            return BASS_ERROR_ILLTYPE;
        // Checked after the attribute, so an unknown attribute reports BASS_ERROR_ILLTYPE even
        // when `value` is null.
        if (!value)
            return BASS_ERROR_ILLPARAM;
        // For BASS_ATTRIB_FREQ the channel reports its source's rate when no rate has been set.
        channel.attribute(attrib, *value);
        return BASS_OK;
    }));
}

DWORD BASS_ChannelFlags(DWORD handle, DWORD flags, DWORD mask)
{
    // Only looping and auto-free can change once a stream exists.
    constexpr DWORD kChangeable = BASS_SAMPLE_LOOP | BASS_STREAM_AUTOFREE;
    DWORD result = 0;
    const int error = library().withChannel(handle, [&](BassChannel &channel) {
        // Bits of `mask` outside kChangeable are ignored and all other flags are kept. For
        // example, current LOOP|AUTOFREE with `flags` 0 and `mask` LOOP gives AUTOFREE alone,
        // which is also the returned value.
        const DWORD changing = mask & kChangeable;
        result = (channel.flags() & ~changing) | (flags & changing);
        // Setting auto-free on a channel that has already finished makes the mixer free it as soon
        // as this operation returns.
        channel.setFlags(result);
        return BASS_OK;
    });
    return finish(error, result, kBadDword);
}

DWORD BASS_ChannelGetData(DWORD handle, void * /*buffer*/, DWORD /*length*/)
{
    // A valid handle still fails with BASS_ERROR_NOTAVAIL; the lambda runs so that an unknown
    // handle or a missing device reports its own error.
    const int error = library().withChannel(handle, [](BassChannel &) { return BASS_ERROR_NOTAVAIL; });
    return finish(error, DWORD{0}, kBadDword);
}

} // namespace bass
