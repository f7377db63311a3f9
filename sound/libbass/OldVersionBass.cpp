// A library that answers like release 2.3 of the interface: the program must
// refuse it before initialising it. Built for the tests only.
#include "sound/libbass/BassApi.h"

namespace bass {

DWORD BASS_GetVersion()
{
    return 0x02030000;
}

BOOL BASS_Init(int, DWORD, DWORD, void *, const void *)
{
    return kTrue;
}

BOOL BASS_Free()
{
    return kTrue;
}

int BASS_ErrorGetCode()
{
    return 0;
}

} // namespace bass
