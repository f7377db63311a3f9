#pragma once

#include <QtGlobal>

// One buffer handed to the output device, with the fields of the platform's
// wave header that the player uses. The device owns the flags while the
// buffer is queued; the data must stay valid until the buffer is unprepared.
struct WaveHeader
{
    static constexpr quint32 FlagDone = 0x01;
    static constexpr quint32 FlagPrepared = 0x02;
    static constexpr quint32 FlagBeginLoop = 0x04;
    static constexpr quint32 FlagEndLoop = 0x08;
    static constexpr quint32 FlagInQueue = 0x10;

    char *data = nullptr;
    quint32 bufferLength = 0;
    quint32 flags = 0;
    quint32 loops = 0;
    quintptr user = 0;
};
